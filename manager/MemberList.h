#pragma once

#include <QPersistentModelIndex>
#include <QString>
#include <QTreeWidget>

class MemberImages;

// The list lvwMember in report style: four columns, one row per member and
// per subgroup of the group shown. Each item keeps its member key or group
// key in Qt::UserRole of column 0.
class MemberListWidget : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole;

    MemberListWidget(const MemberImages &images, QWidget *parent = nullptr);

    static QString keyOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *item(const QString &key) const;

    // Fills the list with the contents of group filterId from the database
    // at path: first its members, then its subgroups, each in sort order,
    // through one connection. The list is emptied first; when reading fails
    // the items added so far stay and the result is false.
    bool fill(const QString &path, int filterId);

    // The item marked as the target of a drag over the list; nullptr for none.
    void setDropHighlight(QTreeWidgetItem *item);
    QTreeWidgetItem *dropHighlight() const;

Q_SIGNALS:
    void rightButtonPressed(const QPoint &globalPosition);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void markDropHighlight(QTreeWidgetItem *item, bool marked);

    const MemberImages &m_images;
    QPersistentModelIndex m_dropHighlight;
};
