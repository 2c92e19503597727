#include "common/ui/ListEndWatch.h"

#include <QListWidget>
#include <QScrollBar>

#include <utility>

ListEndWatch::ListEndWatch(QListWidget *list, std::function<void()> askForMore)
    : QObject(list), m_list(list), m_askForMore(std::move(askForMore))
{
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { askIfEndShown(barNearEnd()); });
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { askIfEndShown(row >= 0 && row == m_list->count() - 1); });
}

bool ListEndWatch::barNearEnd() const
{
    // A bar without a range moves only when rows go (a new search clears
    // the list): that is no user looking for the end.
    const QScrollBar *bar = m_list->verticalScrollBar();
    return bar->maximum() > bar->minimum() && bar->value() >= bar->maximum() - bar->pageStep();
}

void ListEndWatch::askIfEndShown(bool shown)
{
    if (!shown || m_asking || m_list->count() == 0)
        return;
    m_asking = true;
    m_askForMore();
    m_asking = false;
}
