#pragma once

#include "manager/windows/KeyedTreeWidget.h"

#include "common/core/Records.h"

#include <QList>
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

    // Fills the list with one item per row added, in their order. The list
    // is emptied when the fill begins; the items join it together when the
    // fill ends, however it ends, and the list repaints once.
    class Filling {
    public:
        explicit Filling(MemberListWidget &list);
        ~Filling();
        Filling(const Filling &) = delete;
        Filling &operator=(const Filling &) = delete;

        void add(ContentsRow &&row);

    private:
        MemberListWidget &m_list;
        bool m_updatesWereEnabled;
        QIcon m_memberIcon;
        QIcon m_groupIcon;
        QList<QTreeWidgetItem *> m_items;
    };

Q_SIGNALS:
    void rightButtonPressed(const QPoint &globalPosition);
    // The Menu key or Shift+F10: the pop-up menu's place, on the current
    // item (the list's top left corner when there is none).
    void menuKeyPressed(const QPoint &globalPosition);
    // Delete, and Enter, outside a label edit.
    void deleteKeyPressed();
    void enterKeyPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    using KeyedTreeWidget::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    QPoint menuPlace();

    const MemberImages &m_images;
};

} // namespace vorla
