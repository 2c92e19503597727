#pragma once

#include <QList>
#include <QObject>

class QListWidget;

namespace phone {

// Lists that stand side by side as the columns of one table: row r of each
// belongs to the same entry. They select one row together, and the shown
// ones scroll as one, so that the texts of one entry always stand on one
// line: every row is as high as the tallest font among them makes it, no
// list has a horizontal scroll bar (which would leave it fewer rows), and
// moving one list's vertical scroll bar moves the others'.
class ParallelLists final : public QObject {
public:
    explicit ParallelLists(QObject *parent = nullptr);

    // Joins a list whose font is already set.
    void add(QListWidget *list);
    // Makes row the current and selected row of every list.
    void selectRow(int row);

private:
    void scrollTo(const QListWidget *source, int value);
    void keepSelection(QListWidget *list);
    void updateRowHeight();

    QList<QListWidget *> m_lists;
    bool m_syncing = false;
};

} // namespace phone
