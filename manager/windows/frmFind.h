#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorla {

class MainWindowContext;

// The member search window: members whose name contains the key, listed in
// five parallel lists (memo mark, group, name, number, and the hidden member
// ID); row i of every list belongs to the same member. Modeless: the main
// window stays usable while it is open.
class frmFind : public QWidget {
    Q_OBJECT

public:
    explicit frmFind(MainWindowContext &main, QWidget *parent = nullptr);

    QLineEdit *txtKey() const { return m_txtKey; }
    QPushButton *cmdForm(int index) const { return m_cmdForm[index]; }
    QListWidget *lstGroupName() const { return m_lstGroupName; }
    QListWidget *lstName() const { return m_lstName; }
    QListWidget *lstNumber() const { return m_lstNumber; }
    QListWidget *lstMemo() const { return m_lstMemo; }
    QListWidget *lstMemberID() const { return m_lstMemberID; }

    void Search();
    void SelectListRow(int index);
    // Opens the properties of the member whose row is selected in lstName.
    void ShowFoundMember();

    static constexpr int WidthTwips = 7530;
    static constexpr int HeightTwips = 4125;
    static constexpr int OffsetTwips = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PlaceBesideOwner();
    void ClearLists();
    void cmdForm_Click(int index);

    MainWindowContext &m_main;
    QLabel *m_lblPrompt;
    QLabel *m_label1;
    QLineEdit *m_txtKey;
    QPushButton *m_cmdForm[2];
    QLabel *m_lblMemo;
    QLabel *m_lblMemberInfo[3];
    QListWidget *m_lstMemo;
    QListWidget *m_lstGroupName;
    QListWidget *m_lstName;
    QListWidget *m_lstNumber;
    QListWidget *m_lstMemberID;
    bool m_selecting = false;
};

} // namespace vorla
