#pragma once

#include "manager/windows/KeyedTreeWidget.h"

#include <QString>

namespace vorla {

class MemberImages;

// The list lvwMember in report style: four columns, one row per member and
// per subgroup of the group shown. Each item keeps its member key or group
// key in Qt::UserRole of column 0 (KeyRole). Only the item's text (column 0)
// is edited in place.
class MemberListWidget : public KeyedTreeWidget {
    Q_OBJECT

public:
    MemberListWidget(const MemberImages &images, QWidget *parent = nullptr);

    QTreeWidgetItem *item(const QString &key) const;

    // Fills the list with the contents of group filterId from the database
    // at path: first its members, then its subgroups, each in sort order,
    // through one connection. The list is emptied first; when reading fails
    // the items added so far stay and the result is false.
    bool fill(const QString &path, int filterId);

Q_SIGNALS:
    void rightButtonPressed(const QPoint &globalPosition);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    using KeyedTreeWidget::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    const MemberImages &m_images;
};

} // namespace vorla
