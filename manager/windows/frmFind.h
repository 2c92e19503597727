#pragma once

#include "common/core/MemberSearchPages.h"
#include "common/core/Records.h"

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorla {

class MainWindowContext;

// The member search window: members whose name (or, as the number search,
// whose number) contains the key, listed in five parallel lists (memo mark, group, name, number, and the hidden member
// ID); row i of every list belongs to the same member. Modeless: the main
// window stays usable while it is open.
class frmFind : public QWidget {
    Q_OBJECT

public:
    explicit frmFind(MainWindowContext &main, QWidget *parent = nullptr,
                     MemberSearchKind kind = MemberSearchKind::ByName);

    // Lists the first page of the key's hits; the next page follows as the
    // end of the listed rows comes into view.
    void search();
    void SelectListRow(int index);
    // Opens the properties of the member whose row is selected in lstName.
    void ShowFoundMember();

    static constexpr int WidthTwips = 7530;
    static constexpr int HeightTwips = 4125;
    static constexpr int OffsetTwips = 500;

    QLabel *lblPrompt = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtKey = nullptr;
    std::array<QPushButton *, 2> cmdForm{};
    QLabel *lblMemo = nullptr;
    std::array<QLabel *, 3> lblMemberInfo{};
    QListWidget *lstMemo = nullptr;
    QListWidget *lstGroupName = nullptr;
    QListWidget *lstName = nullptr;
    QListWidget *lstNumber = nullptr;
    QListWidget *lstMemberID = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeBesideOwner();
    void clearLists();
    void listNextPage();
    void cmdForm_Click(int index);

    MainWindowContext &m_main;
    MemberSearchKind m_kind;
    bool m_selecting = false;
    // The current search, until its last page is listed or a page fails.
    std::optional<MemberSearchPages> m_pages;
};

} // namespace vorla
