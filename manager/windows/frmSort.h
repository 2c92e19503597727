#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;

namespace vorla {

class MainWindowContext;

// The sort dialog: the user puts the members or the subgroups of one group
// into order by hand, and the order is stored as SortNumber 0, 1, 2, ...
// Not modal; a second sort command refills the open dialog.
class frmSort : public QDialog {
    Q_OBJECT

public:
    explicit frmSort(MainWindowContext &main);

    // Set by the caller before SetList.
    qint32 ParentID = 0;
    // "tblMember" sorts the group's members, "tblGroup" its subgroups.
    QString strSourceTable;

    // Fills the dialog with the rows under parentId. When the database cannot
    // be opened, shows the database error message, leaves the lists as they
    // were and returns false.
    bool SetList(int parentId);

    // Closing unloads the dialog.
    void done(int result) override;

private:
    void createControls();
    void cmdMoveMember_Click(int index);
    void cmdForm_Click(int index);
    bool UpdateSortNumber();

    MainWindowContext &m_main;

    QLabel *lblParentGroup = nullptr;
    QListWidget *lstMember = nullptr;
    // Hidden: the IDs of lstMember's entries, position for position.
    QListWidget *lstMemberID = nullptr;
    std::array<QPushButton *, 2> cmdMoveMember{};
    std::array<QPushButton *, 3> cmdForm{};
};

} // namespace vorla
