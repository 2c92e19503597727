#pragma once

#include "common/core/Records.h"
#include "viewer/logic/ViewerSearch.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace phone {

class ParallelLists;

// The viewer's member search: members whose name (or, as the number search,
// whose number) contains the key, the root group's own members first; a hit
// opens the member's memo window.
class frmFind final : public QDialog {
    Q_OBJECT

public:
    explicit frmFind(QWidget *mainWindow, MemberSearchKind kind = MemberSearchKind::ByName);
    ~frmFind() override;

    // Lists the first page of the key's hits; the next page follows as the
    // end of the listed rows comes into view.
    void search();
    // Opens the memo window of the selected hit; nothing without a selection.
    void openSelectedMember();
    // Opens the cascade down to the selected hit, its row marked; only for a
    // hit the menu windows can reach.
    void showSelectedInMenus();
    bool canShowSelectedInMenus() const;
    // Tests work the hits' context menu here instead of its modal loop.
    void setListMenuDriverForTesting(std::function<void(QMenu &)> driver) { m_listMenuDriver = std::move(driver); }

    QLabel *lblPrompt = nullptr;
    QLabel *lblKey = nullptr;
    QLineEdit *txtKey = nullptr;
    std::array<QPushButton *, 2> cmdForm{};
    std::array<QLabel *, 3> lblMemberInfo{};
    // 1 group, 2 ID (hidden), 3 name, 4 number, 5 memo mark; 0 is not used.
    std::array<QListWidget *, 6> lstControl{};

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int selectedMemberId() const;
    void showListMenu(QListWidget *list, const QPoint &position);
    void clearLists();
    void listNextPage();
    void announceCurrentHitLater();

    MemberSearchKind m_kind;
    std::function<void(QMenu &)> m_listMenuDriver;
    ParallelLists *m_lists = nullptr;
    // The current search, until its last page is listed or a page fails.
    std::optional<ViewerSearchPages> m_pages;
};

} // namespace phone
