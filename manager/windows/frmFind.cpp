#include "manager/windows/frmFind.h"

#include "common/ui/ButtonArray.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/JapaneseFonts.h"
#include "common/ui/ListEndWatch.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/logic/MemberSearch.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "common/ui/Twips.h"
#include "manager/windows/frmFindTexts.h"
#include "manager/windows/frmPropaty.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace vorla {

namespace {

namespace text = frmFindTexts;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// For assistive technologies the search is a window of its own (named by
// its caption), not a pane without a role.
QAccessibleInterface *findWindowInterfaceFor(const QString &, QObject *object)
{
    auto *window = qobject_cast<frmFind *>(object);
    return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

} // namespace

frmFind::frmFind(MainWindowContext &main, QWidget *parent, MemberSearchKind kind)
    : QWidget(parent), m_main(main), m_kind(kind)
{
    static const bool accessible = [] {
        QAccessible::installFactory(findWindowInterfaceFor);
        return true;
    }();
    Q_UNUSED(accessible);
    // An interface asked for while the widget was being built was made as
    // for any widget; the next one is the window's.
    if (QAccessible::isActive())
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this);
            made && made->role() != QAccessible::Window)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    setWindowFlags(FixedWindowFlags | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedWindow(*this, QStringLiteral("frmFind"),
                     kind == MemberSearchKind::ByNumber ? text::NumberCaption : text::Caption, WidthTwips, HeightTwips);

    lblPrompt = placeControl(new QLabel(text::Prompt, this), QStringLiteral("lblPrompt"), 240, 120, 5535, 255);
    Label1 = placeControl(new QLabel(text::KeyLabel, this), QStringLiteral("Label1"), 240, 480, 855, 255);
    txtKey = placeControl(new QLineEdit(this), QStringLiteral("txtKey"), 1080, 480, 3615, 375);
    const QString captions[2] = {text::Search, text::Close};
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), captions,
                      {QRect(4920, 480, 1095, 375), QRect(6120, 480, 1095, 375)},
                      [this](int index) { cmdForm_Click(index); });

    lblMemo = placeControl(new QLabel(text::MemoHeading, this), QStringLiteral("lblMemo"), 120, 960, 495, 255);
    const QString headings[3] = {text::GroupHeading, text::NameHeading, text::NumberHeading};
    const int headingPlaces[3][2] = {{720, 2055}, {2880, 2295}, {5160, 2055}};
    for (int i = 0; i < 3; ++i) {
        lblMemberInfo[i] = placeControl(new QLabel(headings[i], this), QStringLiteral("lblMemberInfo_%1").arg(i),
                                        headingPlaces[i][0], 960, headingPlaces[i][1], 255);
    }
    lblMemo->setAlignment(Qt::AlignCenter);
    for (QLabel *label : lblMemberInfo)
        label->setAlignment(Qt::AlignCenter);

    const auto makeList = [this](const QString &name, int left, int width, bool proportional) {
        auto *list = placeControl(new QListWidget(this), name, left, 1200, width, 2760);
        if (proportional)
            list->setFont(proportionalGothicFont(9));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        return list;
    };
    lstMemo = makeList(QStringLiteral("lstMemo"), 120, 615, false);
    lstGroupName = makeList(QStringLiteral("lstGroupName"), 720, 2055, true);
    lstName = makeList(QStringLiteral("lstName"), 2760, 2415, true);
    lstNumber = makeList(QStringLiteral("lstNumber"), 5160, 2055, true);
    lstMemberID = makeList(QStringLiteral("lstMemberID"), 0, 0, false);
    lstMemberID->hide();
    // Named for a screen reader by their label and headings.
    Label1->setBuddy(txtKey);
    lstMemo->setAccessibleName(text::MemoHeading);
    lstGroupName->setAccessibleName(text::GroupHeading);
    lstName->setAccessibleName(text::NameHeading);
    lstNumber->setAccessibleName(text::NumberHeading);

    txtKey->installEventFilter(this);
    lstName->installEventFilter(this);

    // The four columns read as one table: a row chosen in one, by click or
    // by keys, is chosen in all, and they scroll together.
    QListWidget *const visible[] = {lstGroupName, lstName, lstNumber, lstMemo};
    for (QListWidget *list : visible) {
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                SelectListRow(row);
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this]() { ShowFoundMember(); });
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, visible](int value) {
            for (QListWidget *other : visible)
                other->verticalScrollBar()->setValue(value);
        });
    }

    // The names lead: the other lists scroll with them.
    new ListEndWatch(lstName, [this] { listNextPage(); });

    placeBesideOwner();
}

void frmFind::placeBesideOwner()
{
    const QWidget *owner = m_main.dialogParent();
    if (!owner)
        return;
    const QPoint corner = owner->frameGeometry().topLeft();
    move(corner.x() + twips::toPixelsX(OffsetTwips), corner.y() + twips::toPixelsY(OffsetTwips));
}

void frmFind::cmdForm_Click(int index)
{
    if (index == 0)
        search();
    else
        close();
}

void frmFind::clearLists()
{
    // From the top, so that the next search's rows do not open scrolled to
    // their end (which would ask for its second page at once).
    for (QListWidget *list : {lstGroupName, lstName, lstNumber, lstMemberID, lstMemo}) {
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
    m_pages.emplace(m_kind, key, RootMembersPlace::Last);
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
    } catch (const std::exception &error) {
        // The rows listed so far stay; scrolling on asks for nothing more.
        m_pages.reset();
        ShowDatabaseError(error);
        return;
    }
    // The page may come while a row is being chosen in every list.
    const QScopedValueRollback selecting(m_selecting, true);
    for (const MemberSearchHit &hit : std::as_const(hits)) {
        lstGroupName->addItem(hit.groupName);
        lstName->addItem(hit.name);
        lstNumber->addItem(hit.phoneNumber);
        lstMemberID->addItem(QString::number(hit.id));
        lstMemo->addItem(memoMarkOf(hit));
    }
}

void frmFind::SelectListRow(int index)
{
    if (m_selecting)
        return;
    m_selecting = true;
    for (QListWidget *list : {lstGroupName, lstName, lstNumber, lstMemberID, lstMemo}) {
        if (index >= 0 && index < list->count())
            list->setCurrentRow(index);
    }
    m_selecting = false;
}

void frmFind::ShowFoundMember()
{
    const int row = lstName->currentRow();
    if (row < 0 || row >= lstMemberID->count())
        return;
    lstMemberID->setCurrentRow(row);
    bool ok = false;
    const int memberId = lstMemberID->item(row)->text().toInt(&ok);
    if (!ok)
        return;
    // The hit lists are not refreshed after the dialog.
    {
        frmPropaty dialog(m_main, this);
        dialog.lngID = memberId;
        dialog.ShowMemberPropaty();
    }
    // The keys come back to the hits, whichever window the window manager
    // chose once the dialog had gone.
    activateWindow();
    lstName->setFocus();
}

void frmFind::closeEvent(QCloseEvent *event)
{
    m_pages.reset();
    QWidget::closeEvent(event);
}

bool frmFind::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape && (watched == txtKey || watched == lstName)) {
        close();
        return true;
    }
    if (isEnter(key) && watched == txtKey) {
        search();
        lstName->setFocus();
        if (lstName->count() > 0)
            SelectListRow(0);
        else
            txtKey->setFocus();
        return true;
    }
    if (isEnter(key) && watched == lstName) {
        ShowFoundMember();
        lstName->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmFind::keyPressEvent(QKeyEvent *event)
{
    // Only the key box and the name list answer Enter and Escape.
    if (event->key() == Qt::Key_Escape || isEnter(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vorla
