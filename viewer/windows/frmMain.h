#pragma once

#include "common/core/Records.h"
#include "viewer/windows/MenuCascade.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QWindow;

namespace phone {

class BarActivation;
class frmMenu;
class frmFind;

// The viewer's main bar: a caption and a menu bar. It owns the cascade of
// menu windows below it.
class frmMain final : public QMainWindow {
    Q_OBJECT

public:
    frmMain();
    ~frmMain() override;

    // The start-up of the bar: size, place, caption, settings.
    void startUp();

    // Opens the root menu window below the bar.
    void Show0Group(qint16 Index = 0);
    void closeAllMenus();
    // Opens the cascade down to the member's group as if the user had
    // pointed the way down, and marks the member's row there. False (and
    // nothing opens) when the root cannot reach the group or the menu windows
    // do not go that deep.
    bool showMemberInMenus(int memberId);
    // Whether showMemberInMenus can show that member.
    bool canShowMemberInMenus(int memberId);
    void showFind();
    // The number search: a second search window, beside the member search.
    void showNumberFind();
    void chooseDatabase();
    // After a database was chosen the browse and search commands work.
    void enableBrowsing();

    // The menu windows open below the bar.
    MenuCascade &cascade() { return m_cascade; }

    QAction *mnu0Group = nullptr;
    QAction *mnuBlank = nullptr;
    QAction *mnuFind = nullptr;
    QAction *mnuToolItem1 = nullptr;
    // Enabled and disabled with mnuFind.
    QAction *mnuFindNumber = nullptr;
    QAction *mnuHelpItem0 = nullptr;
    QAction *mnuHelpItem1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void barPressed();
    void showHelp();
    void showVersion();

    void showSearchWindow(QPointer<frmFind> &window, MemberSearchKind kind);
    // Below the bar, or one title bar down and right of the other search
    // window when that is shown.
    void placeSearchWindow(frmFind &window, const frmFind *other);
    std::optional<QList<int>> menuPathOfMember(int memberId);

    // Whether the bar's last input was a key rather than the mouse.
    bool m_barChosenByKey = false;
    MenuCascade m_cascade{*this};
    QPointer<frmFind> m_find;
    QPointer<frmFind> m_numberFind;
    // Last, so that it stops listening before the windows go.
    std::unique_ptr<BarActivation> m_activation;
};

} // namespace phone
