#include "viewer/windows/frmMain.h"

#include "viewer/windows/BarActivation.h"

#include "common/core/DirectoryStore.h"
#include "common/ui/JapaneseFonts.h"
#include "common/ui/KeyboardMenuBar.h"
#include "viewer/logic/MenuLayoutRules.h"
#include "viewer/logic/MenuPath.h"
#include "viewer/logic/SearchPlacement.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/Settings.h"
#include "common/ui/Twips.h"
#include "viewer/windows/HelpPages.h"
#include "viewer/windows/MenuAccessibility.h"
#include "viewer/windows/ViewerScreen.h"
#include "viewer/windows/ViewerSource.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmFind.h"
#include "viewer/windows/frmMenu.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

namespace phone {

namespace {

constexpr int BarWidth = 4200;
constexpr int BarHeight = 700;
// How far right of the bar's left edge the first search window stands.
constexpr int SearchOffsetTwips = 500;

} // namespace

frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(gothicFont(9));
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    reachBarFromKeyboard(*bar);

    mnu0Group = bar->addAction(texts::main::Browse);
    mnu0Group->setObjectName(QStringLiteral("mnu0Group_0"));
    connect(mnu0Group, &QAction::triggered, this, [this] {
        // A root window opened before (by the mouse) is replaced, not left.
        closeAllMenus();
        Show0Group(0);
        // Chosen from the keyboard, the root window takes the keyboard on.
        if (frmMenu *root = m_cascade.frmMenus[0]; m_barChosenByKey && root) {
            root->markFirstRow();
            root->takeKeyboard();
        }
    });

    mnuBlank = bar->addAction(texts::main::Blank);
    mnuBlank->setObjectName(QStringLiteral("mnuBlank_0"));
    markBarSpacer(*mnuBlank);

    mnuFind = bar->addAction(texts::main::Find);
    mnuFind->setObjectName(QStringLiteral("mnuFind"));
    connect(mnuFind, &QAction::triggered, this, &frmMain::showFind);

    QMenu *tool = bar->addMenu(texts::main::Tool);
    tool->setObjectName(QStringLiteral("mnuTool"));
    mnuToolItem1 = tool->addAction(texts::main::ChooseDatabase);
    mnuToolItem1->setObjectName(QStringLiteral("mnuToolItem_1"));
    connect(mnuToolItem1, &QAction::triggered, this, &frmMain::chooseDatabase);
    mnuFindNumber = tool->addAction(texts::main::FindNumber);
    mnuFindNumber->setObjectName(QStringLiteral("mnuFindNumber"));
    connect(mnuFindNumber, &QAction::triggered, this, &frmMain::showNumberFind);

    QMenu *help = bar->addMenu(texts::main::Help);
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpItem0 = help->addAction(texts::main::Contents);
    mnuHelpItem0->setObjectName(QStringLiteral("mnuHelpItem_0"));
    mnuHelpItem0->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpItem0->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuHelpItem0);
    connect(mnuHelpItem0, &QAction::triggered, this, &frmMain::showHelp);
    // The menu windows are tool windows of this one, so Qt counts this window
    // as active while one of them is; a click on the bar or the focus coming
    // to it is what tells that the user turned to the bar.
    bar->installEventFilter(this);
    m_activation = std::make_unique<BarActivation>(
        *this, [this](const QWindow *window) { return m_cascade.holdsWindow(window); }, [this] { closeAllMenus(); });
    m_cascade.setBoxClosedCallback([this](bool closed) { m_activation->setBoxJustClosed(closed); });

    // F10 in a menu window turns to the bar as Alt does: the cascade closes
    // and the bar takes the keyboard, on the entry F10 marked.
    if (auto *reach = bar->findChild<QAction *>(QStringLiteral("mnuReachBar")))
        connect(reach, &QAction::triggered, this, [this] {
            if (!m_cascade.holdsWindow(QGuiApplication::focusWindow()))
                return;
            closeAllMenus();
            activateWindow();
        });

    mnuHelpItem1 = help->addAction(texts::main::Version);
    mnuHelpItem1->setObjectName(QStringLiteral("mnuHelpItem_1"));
    connect(mnuHelpItem1, &QAction::triggered, this, &frmMain::showVersion);
}

frmMain::~frmMain() = default;

void frmMain::startUp()
{
    // The bar is its caption and its menu bar; the frame around them is the
    // window manager's, so the client keeps the width and the menu bar's
    // height, while the placing rule counts the whole window.
    resize(twips::toPixelsX(BarWidth), menuBar()->sizeHint().height());
    const QRect screen = viewerScreen(this);
    const QSize outer = twips::toPixels(BarWidth, BarHeight);
    move(screen.left() + menu::mainBarOffset(screen.width(), outer.width()),
         screen.top() + menu::mainBarOffset(screen.height(), outer.height()));
    setWindowTitle(program().applicationTitle);
    if (ReadSettings().isEmpty()) {
        mnu0Group->setEnabled(false);
        mnuFind->setEnabled(false);
        mnuFindNumber->setEnabled(false);
    }
}

void frmMain::Show0Group(qint16)
{
    const QRect frame = frameGeometry();
    m_cascade.openWindow(0, QPoint(frame.left(), frame.top() + frame.height()), 0);
}

std::optional<QList<int>> frmMain::menuPathOfMember(int memberId)
{
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        const std::optional<MemberRecord> member = store.findMember(memberId);
        if (!member)
            return std::nullopt;
        return menuPathTo(store, member->parentId, MenuCascade::LastLevel);
    } catch (const DatabaseError &) {
        return std::nullopt;
    }
}

bool frmMain::canShowMemberInMenus(int memberId)
{
    return menuPathOfMember(memberId).has_value();
}

bool frmMain::showMemberInMenus(int memberId)
{
    const std::optional<QList<int>> path = menuPathOfMember(memberId);
    if (!path)
        return false;
    closeAllMenus();
    Show0Group(0);
    frmMenu *window = m_cascade.frmMenus[0];
    for (const int groupId : *path) {
        if (!window)
            return false;
        window = window->openSubMenuNow(window->rowOfGroup(groupId));
    }
    if (!window)
        return false;
    window->markRow(window->rowOfMember(memberId));
    window->takeKeyboard();
    return true;
}

void frmMain::closeAllMenus()
{
    m_cascade.closeAll();
}

void frmMain::showFind()
{
    showSearchWindow(m_find, MemberSearchKind::ByName);
}

void frmMain::showNumberFind()
{
    showSearchWindow(m_numberFind, MemberSearchKind::ByNumber);
}

void frmMain::showSearchWindow(QPointer<frmFind> &window, MemberSearchKind kind)
{
    if (!window) {
        window = new frmFind(this, kind);
        placeSearchWindow(*window, window == m_find ? m_numberFind : m_find);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void frmMain::placeSearchWindow(frmFind &window, const frmFind *other)
{
    // The window manager's title bar, as it frames the bar; without one, the
    // style's.
    int titleHeight = geometry().top() - frameGeometry().top();
    if (titleHeight <= 0)
        titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    std::optional<QPoint> shown;
    if (other && other->isVisible())
        shown = other->frameGeometry().topLeft();
    window.move(searchWindowCorner(viewerScreen(this), frameGeometry(), window.size() + QSize(0, titleHeight),
                                   twips::toPixelsX(SearchOffsetTwips), titleHeight, shown));
}

void frmMain::chooseDatabase()
{
    if (chooseViewerDatabase(this))
        enableBrowsing();
}

void frmMain::enableBrowsing()
{
    mnu0Group->setEnabled(true);
    mnuFind->setEnabled(true);
    mnuFindNumber->setEnabled(true);
}

void frmMain::showHelp()
{
    openHelpForKeyboardWindow(helpPages(), this);
}

void frmMain::showVersion()
{
    showMessage(program().applicationTitle, texts::main::VersionTitle);
}

void frmMain::barPressed()
{
    m_activation->barPressed();
    closeAllMenus();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        m_barChosenByKey = true;
    else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        m_barChosenByKey = false;
    if (event->type() == QEvent::MouseButtonPress)
        barPressed();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::mousePressEvent(QMouseEvent *event)
{
    barPressed();
    QMainWindow::mousePressEvent(event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Closing the bar ends the program: every other window goes with it.
    closeAllMenus();
    if (m_find)
        m_find->close();
    if (m_numberFind)
        m_numberFind->close();
    QMainWindow::closeEvent(event);
}

} // namespace phone
