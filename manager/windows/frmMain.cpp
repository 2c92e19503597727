#include "manager/windows/frmMain.h"

#include "manager/windows/ScreenReaderTexts.h"

#include "common/core/DirectoryStore.h"
#include "common/ui/FixedWindow.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/HelpPages.h"
#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "manager/logic/GroupTreeOrder.h"
#include "common/core/Location.h"
#include "manager/logic/MainLayout.h"
#include "manager/windows/MemberList.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/Settings.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/windows/ToolCommands.h"
#include "common/ui/Twips.h"
#include "manager/windows/frmMainTexts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <exception>

namespace vorla {

namespace {

constexpr int WindowWidth = 10000;
constexpr int WindowHeight = 7000;
constexpr int WindowFontPoints = 9;

struct ColumnHeader {
    const QString &text;
    int width;
};

QAction *addItem(QMenu *menu, const QString &arrayName, int index, const QString &caption,
                 const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QStringLiteral("%1_%2").arg(arrayName).arg(index));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

QString commandLinePath(const QStringList &arguments)
{
    return arguments.mid(1).join(u' ');
}

frmMain::frmMain(const QString &commandLine, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // The menus are windows of their own; they take the window's font too.
    setAttribute(Qt::WA_WindowPropagation);
    setFont(gothicFont(WindowFontPoints));
    setWindowTitle(frmMainTexts::DesignCaption);
    createControls();
    createMenus();
    Form_Load(commandLine);
}

frmMain::~frmMain()
{
    // The controls outlive this part of the window: a label still being
    // edited is committed while they are destroyed, and must not reach a
    // window that is gone.
    tvwGroup->disconnect(this);
    lvwMember->disconnect(this);
    // The focus moves while the window's widgets go; the Edit menu is gone.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    m_undoHistory.stack().disconnect(this);
}

void frmMain::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    client->installEventFilter(this);

    tvwGroup = placeControl(new GroupTreeWidget(imgMember, client), QStringLiteral("tvwGroup"), 0, 0, 3855, 5895);
    tvwGroup->setAccessibleName(screenReaderTexts::GroupTree);
    tvwGroup->setHeaderHidden(true);
    tvwGroup->setColumnCount(1);
    tvwGroup->setSelectionMode(QAbstractItemView::SingleSelection);
    tvwGroup->setIconSize(QSize(16, 16));
    tvwGroup->setDragEnabled(true);
    connect(tvwGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tvwGroup_NodeClick(node); });
    connect(tvwGroup, &GroupTreeWidget::nodeChosenByKey, this, &frmMain::tvwGroup_NodeClick);
    connect(tvwGroup, &GroupTreeWidget::dragMoved, this, &frmMain::tvwGroup_DragEvent);
    connect(tvwGroup, &GroupTreeWidget::dropped, this, &frmMain::tvwGroup_DropEvent);
    connect(tvwGroup, &GroupTreeWidget::labelEdited, this, &frmMain::tvwGroup_AfterLabelEdit);
    connect(tvwGroup, &GroupTreeWidget::dragFinished, this, &frmMain::showListedGroupInTree);

    lvwMember = placeControl(new MemberListWidget(imgMember, client), QStringLiteral("lvwMember"), 4080, 0, 4815, 5895);
    lvwMember->setAccessibleName(screenReaderTexts::MemberList);
    lvwMember->setRootIsDecorated(false);
    lvwMember->setItemsExpandable(false);
    lvwMember->setSortingEnabled(false);
    lvwMember->setUniformRowHeights(true);
    lvwMember->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwMember->setIconSize(QSize(16, 16));
    lvwMember->setDragEnabled(true);
    lvwMember->setContextMenuPolicy(Qt::PreventContextMenu);
    lvwMember->setHeaderLabels(QStringList(4, QString()));
    lvwMember->header()->setStretchLastSection(false);
    connect(lvwMember, &QTreeWidget::itemDoubleClicked, this, [this] { lvwMember_DblClick(); });
    connect(lvwMember, &MemberListWidget::rightButtonPressed, this, &frmMain::lvwMember_MouseDown);
    connect(lvwMember, &MemberListWidget::menuKeyPressed, this, &frmMain::lvwMember_MouseDown);
    connect(lvwMember, &MemberListWidget::deleteKeyPressed, this, &frmMain::lvwMember_DeleteKey);
    connect(lvwMember, &MemberListWidget::enterKeyPressed, this, &frmMain::lvwMember_DblClick);
    connect(lvwMember, &MemberListWidget::dragMoved, this, &frmMain::lvwMember_DragEvent);
    connect(lvwMember, &MemberListWidget::dropped, this, &frmMain::lvwMember_DropEvent);
    connect(lvwMember, &MemberListWidget::labelEdited, this, &frmMain::lvwMember_AfterLabelEdit);
    connect(lvwMember, &MemberListWidget::dragFinished, this, &frmMain::showListedGroupInTree);

    lblFileName = placeControl(new QLabel(frmMainTexts::OpenFilePrompt, client), QStringLiteral("lblFileName"), 0, 6000,
                               6735, 300);
    lblFileName->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblFileName->setLineWidth(1);
    lblFileName->setAutoFillBackground(false);
}

void frmMain::createMenus()
{
    using namespace frmMainTexts;
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(MenuFile);
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(addItem(file, QStringLiteral("mnuFileItem"), 0, MenuFileOpen, QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { mnuFileItem_Click(0); });
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileItem_9"));
    connect(addItem(file, QStringLiteral("mnuFileItem"), 99, MenuFileClose), &QAction::triggered, this,
            [this] { mnuFileItem_Click(99); });

    createEditMenu(bar);

    mnuFind = bar->addAction(MenuFind);
    mnuFind->setObjectName(QStringLiteral("mnuFind"));
    connect(mnuFind, &QAction::triggered, this, &frmMain::mnuFind_Click);
    mnuFindNumber = bar->addAction(MenuFindNumber);
    mnuFindNumber->setObjectName(QStringLiteral("mnuFindNumber"));
    connect(mnuFindNumber, &QAction::triggered, this, [this] {
        if (mnuFindNumber->isEnabled())
            m_toolCommands.mnuFindNumber_Click();
    });

    mnuTool = bar->addMenu(MenuTool);
    mnuTool->setObjectName(QStringLiteral("mnuTool"));
    const QString toolItems[] = {MenuToolList,  MenuToolFavourites, MenuToolCleanup,
                                 MenuToolPrint, MenuToolVCardOut,   MenuToolVCardIn};
    const QKeySequence toolKeys[] = {
        QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_I), {}, {}, {}, {}};
    for (int index = 0; index < int(std::size(toolItems)); ++index)
        connect(addItem(mnuTool, QStringLiteral("mnuToolItem"), index, toolItems[index], toolKeys[index]),
                &QAction::triggered, this, [this, index] { mnuToolItem_Click(index); });
    // The vCard 3.0 export stands beside the 4.0 one; its index follows the others'.
    QAction *vCard3Out = addItem(mnuTool, QStringLiteral("mnuToolItem"), 6, MenuToolVCard3Out);
    mnuTool->insertAction(mnuTool->actions().at(5), vCard3Out);
    connect(vCard3Out, &QAction::triggered, this, [this] { mnuToolItem_Click(6); });
    // The directory on an LDAP server: its settings, and the sync.
    for (const auto &[index, item] : {std::pair{20, MenuToolLdapSettings}, std::pair{21, MenuToolLdapSync}})
        connect(addItem(mnuTool, QStringLiteral("mnuToolItem"), index, item), &QAction::triggered, this,
                [this, index] { mnuToolItem_Click(index); });

    QMenu *help = bar->addMenu(MenuHelp);
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(addItem(help, QStringLiteral("mnuHelpItem"), 0, MenuHelpContents, QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] { mnuHelpItem_Click(0); });
    connect(addItem(help, QStringLiteral("mnuHelpItem"), 1, MenuHelpVersion), &QAction::triggered, this,
            [this] { mnuHelpItem_Click(1); });

    createListMenu();
}

void frmMain::Form_Load(const QString &commandLine)
{
    mnuFind->setEnabled(false);
    mnuFindNumber->setEnabled(false);
    mnuTool->menuAction()->setEnabled(false);

    resize(twips::toPixels(WindowWidth, WindowHeight));
    Form_Resize();

    const ColumnHeader columns[] = {{frmMainTexts::ColumnName, 1500},
                                    {frmMainTexts::ColumnKind, 500},
                                    {frmMainTexts::ColumnNumber, 1200},
                                    {frmMainTexts::ColumnMemo, 50000}};
    QStringList headers;
    for (const ColumnHeader &column : columns)
        headers << column.text;
    lvwMember->setHeaderLabels(headers);
    for (int index = 0; index < 4; ++index)
        lvwMember->setColumnWidth(index, twips::toPixelsX(columns[index].width));

    if (const QScreen *display = screen()) {
        const QRect area = display->geometry();
        const WindowPlace place = placeMainWindow(twips::fromPixelsX(area.width()), twips::fromPixelsY(area.height()),
                                                  twips::fromPixelsX(width()), twips::fromPixelsY(height()));
        move(area.topLeft() + QPoint(twips::toPixelsX(place.left), twips::toPixelsY(place.top)));
    }

    setCaptionPath(keys::RootGroupName);

    // The settings name a database, but the manager opens only the one on
    // its command line or chosen through the File menu.
    ReadSettings();
    program().databasePath.clear();

    if (!locationExists(commandLine) || showPasswordInLocationError(commandLine))
        return;
    QList<GroupOutline> groups;
    try {
        groups = checkDatabase(commandLine);
    } catch (const std::exception &error) {
        ShowDatabaseError(error);
        return;
    }
    program().databasePath = commandLine;
    try {
        showDatabase(groups);
    } catch (const std::exception &error) {
        // The file failed after it had opened: start as without a database.
        ShowDatabaseError(error);
        showNoDatabase();
    }
}

QList<GroupOutline> frmMain::checkDatabase(const QString &path)
{
    DirectoryStore probe(path, DirectoryStore::Access::ReadOnly);
    // A damaged file is refused before it replaces what the window shows,
    // although its tree might still read.
    probe.quickCheck();
    return probe.groupOutlines();
}

void frmMain::showDatabase(const std::optional<QList<GroupOutline>> &checkedGroups)
{
    // Another directory: the steps of the last one are not this one's.
    m_undoHistory.clear();
    tvwGroup->clear();
    if (checkedGroups)
        tvwGroup->addTree(groupTreeOrder(*checkedGroups, keys::RootGroupID));
    else
        CreateList();
    CreateMemberList(keys::RootGroupID);
    // Also when tblGroup holds only groups that the tree cannot reach: the
    // root group always exists, and the steps below need its node.
    if (!hasNode(keys::RootGroupKey))
        tvwGroup->addTopLevelItem(tvwGroup->makeNode(keys::RootGroupKey, keys::RootGroupName));
    QTreeWidgetItem *root = tvwGroup->node(keys::RootGroupKey);
    root->setExpanded(true);
    tvwGroup->setCurrentItem(root);
    tvwGroup->setSelectedImage(root, MemberImages::OpenGroup);

    mnuTool->menuAction()->setEnabled(true);
    mnuFind->setEnabled(true);
    mnuFindNumber->setEnabled(true);
    setCaptionPath(keys::RootGroupName);
    lblFileName->setText(frmMainTexts::OpenFilePrompt + shownLocation(program().databasePath));
}

void frmMain::showNoDatabase()
{
    m_undoHistory.clear();
    program().databasePath.clear();
    tvwGroup->clear();
    lvwMember->clear();
    mnuFind->setEnabled(false);
    mnuFindNumber->setEnabled(false);
    mnuTool->menuAction()->setEnabled(false);
    setCaptionPath(keys::RootGroupName);
    lblFileName->setText(frmMainTexts::OpenFilePrompt);
}

void frmMain::setCaptionPath(const QString &path)
{
    setWindowTitle(program().applicationTitle + frmMainTexts::CaptionGap + path);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Form_Resize();
    else if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        fitFrameOnce();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_frameFitted && windowHandle())
        windowHandle()->installEventFilter(this);
}

void frmMain::fitFrameOnce()
{
    if (m_frameFitted)
        return;
    m_frameFitted = true;
    windowHandle()->removeEventFilter(this);
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    const QSize outer = twips::toPixels(WindowWidth, WindowHeight);
    resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
}

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    const int labelHeight = lblFileName->height();
    const MainLayout layout = computeMainLayout(twips::fromPixelsX(frameGeometry().width()),
                                                twips::fromPixelsY(centralWidget()->height()),
                                                twips::fromPixelsY(labelHeight));
    // A control refuses a negative size; the rest of the layout is skipped then.
    if (layout.treeWidth < 0 || layout.treeHeight < 0)
        return;
    tvwGroup->setGeometry(twips::toPixels(0, 0, layout.treeWidth, layout.treeHeight));
    if (layout.listWidth < 0 || layout.listHeight < 0)
        return;
    lvwMember->setGeometry(twips::toPixels(layout.listLeft, 0, layout.listWidth, layout.listHeight));
    if (layout.labelWidth < 0)
        return;
    lblFileName->setGeometry(twips::toPixelsX(layout.labelLeft), twips::toPixelsY(layout.labelTop),
                             twips::toPixelsX(layout.labelWidth), labelHeight);
}

void frmMain::mnuFind_Click()
{
    if (mnuFind->isEnabled())
        m_toolCommands.mnuFind_Click();
}

void frmMain::mnuToolItem_Click(int index)
{
    // The items' shortcuts reach here also while the menu itself is disabled.
    if (mnuTool->menuAction()->isEnabled())
        m_toolCommands.mnuToolItem_Click(index);
}

void frmMain::mnuHelpItem_Click(int index)
{
    switch (index) {
    case 0:
        openHelpForKeyboardWindow(helpPages(), this);
        break;
    case 1:
        showMessage(program().applicationTitle, QString(), MessageButtons::Ok, MessageIcon::None);
        break;
    default:
        break;
    }
}

void frmMain::mnuFileItem_Click(int index)
{
    switch (index) {
    case 0:
        openDatabase();
        break;
    case 99:
        close();
        break;
    default:
        break;
    }
}

} // namespace vorla
