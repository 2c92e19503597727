#pragma once

#include "common/core/MemoWrite.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class DirectoryStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorla {

class MainWindowContext;
struct GroupProperties;
struct MemberProperties;
struct NewRecordPlace;
enum class MemberUpdate;

// The properties dialog: creates a member or a group in the current group of
// the main window, or edits the fields of an existing one. Modal; loaded
// afresh for every use.
class frmPropaty : public QDialog {
    Q_OBJECT

public:
    // Takes lngID from the main list's selected item. The dialog belongs to
    // owner, the main window unless another is given; the window manager
    // hands the keyboard back to its owner when it closes.
    explicit frmPropaty(MainWindowContext &main, QWidget *owner = nullptr);

    void ShowNewMember();
    void ShowNewGroup();
    void ShowGroupPropaty();
    void ShowMemberPropaty();

    enum : qint16 { NewMember = 0, ExistingMember = 1, NewGroup = 10, ExistingGroup = 11 };

    // Below NewGroup a member, from NewGroup on a group.
    qint16 PropatyType = NewMember;
    // The record shown; a new record's ID from its first save on.
    qint32 lngID = 0;
    // The memo has changed since it was read or last stored.
    bool MemoChanged = false;

    // With a test driver set, the Show methods hand the shown dialog to it
    // instead of running it modally, so no test blocks.
    static void setTestDriver(std::function<void(frmPropaty &)> driver);

private:
    void createControls();
    void showGroupLayout();
    void showMemberLayout();
    void clearTextBoxes();
    void setNewPlaceLine();
    void showModal();

    bool ReadData();
    // Stores the fields; false when nothing could be stored, or when the user
    // declined to write over a memo changed elsewhere since it was read.
    bool UpdateData();
    enum class StoreOutcome { Stored, Failed, MemoChangedElsewhere };
    StoreOutcome storeFields();
    bool storeGroup(DirectoryStore &store, const NewRecordPlace &place, const QString &currentGroupKey,
                    QString &addedNodeKey);
    MemberUpdate storeMember(DirectoryStore &store, const NewRecordPlace &place, const QDateTime &now);
    void cmdForm_Click(int index);

    // What the boxes hold, for the record rules.
    GroupProperties groupProperties() const;
    MemberProperties memberProperties() const;

    MainWindowContext &m_main;
    // The member's memo as the dialog last read or stored it, and what was
    // stored instead when another program changed it meanwhile.
    MemoBaseline m_memoBaseline;
    MemoBaseline m_memoStored;

    QLabel *lblPlace = nullptr;
    QLabel *lblPersonalID = nullptr;
    QLineEdit *txtPersonalID = nullptr;
    QCheckBox *chkMemberSort = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *lblPhoneNumber = nullptr;
    QLineEdit *txtPhoneNumber = nullptr;
    QLabel *lblFaxNumber = nullptr;
    QLineEdit *txtFaxNumber = nullptr;
    QLabel *lblMemo = nullptr;
    QPlainTextEdit *txtMemo = nullptr;
    QLabel *lblLastName = nullptr;
    QLineEdit *txtLastName = nullptr;
    QLabel *lblFirstName = nullptr;
    QLineEdit *txtFirstName = nullptr;
    QLabel *lblDateWritingMemo = nullptr;
    std::array<QPushButton *, 3> cmdForm{};

    // What the hidden controls carry through unchanged: a stored null last or
    // first name, and a group's MemberSort as stored.
    bool m_lastNameWasNull = false;
    bool m_firstNameWasNull = false;
    int m_storedMemberSort = 0;
};

} // namespace vorla
