#include "common/ui/KeyboardMenuBar.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// The bar has the keyboard only while the keys walk it; then the entry they
// are on is drawn as a pressed one. The mouse's hover stays as it was.
class KeyboardBarStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && option->state.testFlag(State_Selected)) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                QStyleOptionMenuItem marked = *item;
                marked.state |= State_Sunken;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Once the keys left the bar's entries (Esc), the bar gives the keyboard
// back, so that the mouse's hover is not drawn as the keys' mark.
class LeaveBarFilter final : public QObject {
public:
    explicit LeaveBarFilter(QMenuBar &bar) : QObject(&bar), m_bar(bar) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_bar && event->type() == QEvent::KeyRelease && m_bar.hasFocus() && !m_bar.activeAction())
            m_bar.clearFocus();
        return QObject::eventFilter(watched, event);
    }

private:
    QMenuBar &m_bar;
};

} // namespace

void reachBarFromKeyboard(QMenuBar &bar)
{
    auto *style = new KeyboardBarStyle;
    style->setParent(&bar);
    bar.setStyle(style);
    bar.installEventFilter(new LeaveBarFilter(bar));

    // F10 gives the bar the keyboard on its first entry that works; Enter,
    // the arrows and Esc then work as after Alt. The bar's window holds the
    // key, not the bar, whose own actions are its entries.
    auto *reach = new QAction(&bar);
    reach->setObjectName(QStringLiteral("mnuReachBar"));
    reach->setShortcut(QKeySequence(Qt::Key_F10));
    reach->setShortcutContext(Qt::WindowShortcut);
    bar.window()->addAction(reach);
    QObject::connect(reach, &QAction::triggered, &bar, [&bar] {
        const QList<QAction *> entries = bar.actions();
        for (QAction *entry : entries)
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
                bar.setFocus(Qt::MenuBarFocusReason);
                bar.setActiveAction(entry);
                return;
            }
    });
}
