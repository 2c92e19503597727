#include "viewer/windows/frmFind.h"

#include "viewer/windows/FindAccessibility.h"

#include "common/ui/ButtonArray.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/JapaneseFonts.h"
#include "common/ui/ListEndWatch.h"
#include "common/core/Program.h"
#include "common/ui/Twips.h"
#include "viewer/windows/ParallelLists.h"
#include "viewer/windows/ViewerErrors.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMemo.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace phone {

namespace {

constexpr int WidthTwips = 8175;
constexpr int HeightTwips = 4080;
constexpr int OffsetTwips = 500;

} // namespace

frmFind::frmFind(QWidget *mainWindow, MemberSearchKind kind) : QDialog(mainWindow), m_kind(kind)
{
    installFindAccessibility();
    setWindowFlags(FixedWindowFlags);
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedWindow(*this, QStringLiteral("frmFind"),
                     kind == MemberSearchKind::ByNumber ? texts::find::NumberCaption : texts::find::Caption, WidthTwips,
                     HeightTwips);
    m_lists = new ParallelLists(this);

    lblPrompt = placeControl(new QLabel(texts::find::Prompt, this), QStringLiteral("lblPrompt"), 240, 120, 5415, 255);
    lblKey = placeControl(new QLabel(texts::find::Key, this), QStringLiteral("lblKey"), 240, 570, 735, 255);
    txtKey = placeControl(new QLineEdit(this), QStringLiteral("txtKey"), 960, 480, 4455, 375);
    txtKey->installEventFilter(this);
    // Named by its label, for a screen reader.
    lblKey->setBuddy(txtKey);

    const std::array<QString, 2> captions{texts::find::Search, texts::find::Close};
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), captions,
                      {QRect(5640, 480, 1095, 375), QRect(6840, 480, 1095, 375)}, [this](int index) {
                          if (index == 0)
                              search();
                          else
                              close();
                      });

    const std::array<QString, 3> headings{texts::find::GroupHeading, texts::find::NameHeading,
                                          texts::find::NumberHeading};
    const std::array<QRect, 3> headingPlaces{QRect(720, 960, 2295, 255), QRect(3000, 960, 2415, 255),
                                             QRect(5400, 960, 2055, 255)};
    for (int index = 0; index < 3; ++index) {
        auto *label = placeControl(new QLabel(headings.at(index), this), QStringLiteral("lblMemberInfo_%1").arg(index),
                                   headingPlaces.at(index));
        label->setAlignment(Qt::AlignCenter);
        lblMemberInfo.at(index) = label;
    }

    // In twips; the two lists that are never shown have no place.
    const std::array<QRect, 6> places{QRect(),
                                      QRect(720, 1200, 2295, 2760),
                                      QRect(),
                                      QRect(3000, 1200, 2415, 2760),
                                      QRect(5400, 1200, 2055, 2760),
                                      QRect(240, 1200, 495, 2760)};
    for (int index = 0; index < 6; ++index) {
        auto *list = placeControl(new QListWidget(this), QStringLiteral("lstControl_%1").arg(index), places.at(index));
        if (index != 5)
            list->setFont(proportionalGothicFont(9));
        list->setVisible(index != 0 && index != 2);
        list->installEventFilter(this);
        connect(list, &QListWidget::itemDoubleClicked, this, &frmFind::openSelectedMember);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QListWidget::customContextMenuRequested, this,
                [this, list](const QPoint &position) { showListMenu(list, position); });
        lstControl.at(index) = list;
        if (index != 0)
            m_lists->add(list);
        connect(list, &QListWidget::currentRowChanged, this, &frmFind::announceCurrentHitLater);
    }
    // The names lead: the other lists scroll with them.
    new ListEndWatch(lstControl[3], [this] { listNextPage(); });
    // The key first, then the buttons and the lists.
    setTabOrder(txtKey, cmdForm[0]);
    setTabOrder(cmdForm[0], cmdForm[1]);
    setTabOrder(cmdForm[1], lstControl[5]);
    setTabOrder(lstControl[5], lstControl[1]);
    setTabOrder(lstControl[1], lstControl[3]);
    setTabOrder(lstControl[3], lstControl[4]);
    txtKey->setFocus();
    serveSearchTable(*this);

    if (mainWindow) {
        const QPoint corner = mainWindow->frameGeometry().topLeft();
        move(corner + QPoint(twips::toPixelsX(OffsetTwips), twips::toPixelsY(OffsetTwips)));
    }
}

frmFind::~frmFind() = default;

void frmFind::clearLists()
{
    // From the top, so that the next search's rows do not open scrolled to
    // their end (which would ask for its second page at once).
    for (QListWidget *list : lstControl) {
        list->scrollToTop();
        list->clear();
    }
}

void frmFind::search()
{
    const QString key = txtKey->text();
    if (key.isEmpty())
        return;
    m_pages.reset();
    clearLists();
    m_pages.emplace(key, m_kind);
    listNextPage();
}

void frmFind::listNextPage()
{
    if (!m_pages || m_pages->finished())
        return;
    QList<MemberSearchHit> hits;
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        hits = m_pages->next(store);
    } catch (const DatabaseError &error) {
        // The rows listed so far stay; scrolling on asks for nothing more.
        m_pages.reset();
        showViewerDatabaseError(error);
        return;
    }
    for (const MemberSearchHit &hit : std::as_const(hits)) {
        lstControl[1]->addItem(hit.groupName);
        lstControl[2]->addItem(QString::number(hit.id));
        lstControl[3]->addItem(hit.name);
        lstControl[4]->addItem(hit.phoneNumber);
        lstControl[5]->addItem(hit.hasMemo() ? texts::find::MemoMark : QString());
    }
}

int frmFind::selectedMemberId() const
{
    const int row = lstControl[2]->currentRow();
    return row < 0 ? 0 : lstControl[2]->item(row)->text().toInt();
}

bool frmFind::canShowSelectedInMenus() const
{
    auto *main = qobject_cast<frmMain *>(parentWidget());
    const int id = selectedMemberId();
    return main && id != 0 && main->canShowMemberInMenus(id);
}

void frmFind::showSelectedInMenus()
{
    if (!canShowSelectedInMenus())
        return;
    qobject_cast<frmMain *>(parentWidget())->showMemberInMenus(selectedMemberId());
}

void frmFind::showListMenu(QListWidget *list, const QPoint &position)
{
    if (QListWidgetItem *item = list->itemAt(position))
        list->setCurrentItem(item);
    QMenu menu(this);
    QAction *show = menu.addAction(texts::find::ShowInMenus);
    show->setObjectName(QStringLiteral("mnuShowInMenus"));
    show->setEnabled(canShowSelectedInMenus());
    connect(show, &QAction::triggered, this, &frmFind::showSelectedInMenus);
    if (m_listMenuDriver)
        m_listMenuDriver(menu);
    else
        menu.exec(list->viewport()->mapToGlobal(position));
}

void frmFind::openSelectedMember()
{
    const int row = lstControl[2]->currentRow();
    if (row < 0)
        return;
    const int id = lstControl[2]->item(row)->text().toInt();
    frmMemo memo(this);
    memo.SetMember(id);
    memo.showModal();
}

void frmFind::announceCurrentHitLater()
{
    QMetaObject::invokeMethod(
        this, [this] { announceCurrentHit(*this); }, Qt::QueuedConnection);
}

void frmFind::closeEvent(QCloseEvent *event)
{
    m_pages.reset();
    QDialog::closeEvent(event);
}

bool frmFind::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && qobject_cast<QListWidget *>(watched))
        announceCurrentHitLater();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (enter && watched == txtKey) {
        search();
        if (lstControl[3]->count() == 0) {
            txtKey->setFocus();
        } else {
            lstControl[3]->setFocus();
            m_lists->selectRow(0);
        }
        return true;
    }
    const bool control = static_cast<QKeyEvent *>(event)->modifiers().testFlag(Qt::ControlModifier);
    if (enter && control && qobject_cast<QListWidget *>(watched)) {
        showSelectedInMenus();
        return true;
    }
    if (enter && qobject_cast<QListWidget *>(watched)) {
        openSelectedMember();
        lstControl[3]->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmFind::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window from the buttons too.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace phone
