#pragma once

#include <QObject>

#include <functional>

class QListWidget;

// Asks for more rows when the end of a list's rows comes into view: when
// its vertical scroll bar comes within one visible page of its end (by the
// wheel, the bar or the keys), or when its current row moves onto its last
// row. A window that lists a long result a page at a time appends the next
// page from the call. Lists that scroll together with the watched one reach
// it through its bar.
class ListEndWatch final : public QObject {
public:
    ListEndWatch(QListWidget *list, std::function<void()> askForMore);

private:
    void askIfEndShown(bool shown);
    bool barNearEnd() const;

    QListWidget *m_list;
    std::function<void()> m_askForMore;
    // Rows appended while asking move the bar and the current row; those
    // moves do not ask again.
    bool m_asking = false;
};
