#include "viewer/windows/frmMemo.h"

#include "common/core/MemoDate.h"
#include "common/ui/ButtonArray.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/JapaneseFonts.h"
#include "viewer/logic/MemoAge.h"
#include "common/core/MemoText.h"
#include "common/core/MemoWrite.h"
#include "common/core/MessageService.h"
#include "common/ui/ModalDialog.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "common/ui/Twips.h"
#include "common/ui/MemoBox.h"
#include "viewer/windows/ViewerScreen.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/WholeTextLabel.h"
#include "viewer/logic/MemoLabelLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <initializer_list>

namespace phone {

namespace {

constexpr int WidthTwips = 5910;
constexpr int HeightTwips = 7575;

QFont memoFont(double points)
{
    QFont font = gothicFont(int(points));
    font.setPointSizeF(points);
    return font;
}

} // namespace

frmMemo::frmMemo(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(FixedWindowFlags);
    setUpFixedWindow(*this, QStringLiteral("frmMemo"), texts::memo::Caption, WidthTwips, HeightTwips);

    lblName = placeControl(new WholeTextLabel(this), QStringLiteral("lblName"), 120, 120, 5655, 735);
    lblName->setFont(gothicFont(36, true));
    lblName->setAccessibleName(texts::memo::NameField);

    lblNumber = placeControl(new WholeTextLabel(this), QStringLiteral("lblNumber"), 120, 960, 5655, 855);
    lblNumber->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont numberFont = gothicFont(36, true);
    numberFont.setItalic(true);
    numberFont.setUnderline(true);
    lblNumber->setFont(numberFont);
    lblNumber->setAccessibleName(texts::memo::NumberField);

    lblDateWritingMemo = placeControl(new QLabel(texts::memo::Written, this), QStringLiteral("lblDateWritingMemo"), 120,
                                      1920, 5655, 495);
    lblDateWritingMemo->setFont(gothicFont(18, true));
    lblDateWritingMemo->setAccessibleName(texts::memo::WrittenField);

    txtMemo = placeControl(new QPlainTextEdit(this), QStringLiteral("txtMemo"), 120, 2520, 5655, 4095);
    txtMemo->setFont(memoFont(15.75));
    txtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMemo->setTabChangesFocus(true);
    limitMemoLength(txtMemo);
    txtMemo->setAccessibleName(texts::memo::MemoField);

    const std::array<QString, 3> captions{texts::memo::Update, texts::memo::Ok, texts::memo::Close};
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), captions,
                      {QRect(480, 6840, 1335, 495), QRect(2280, 6840, 1335, 495), QRect(4080, 6840, 1335, 495)},
                      [this](int index) { cmdForm_Click(index); });
    for (QPushButton *button : cmdForm)
        button->setFont(gothicFont(12));
    setTabOrder(cmdForm[2], txtMemo);
    setTabOrder(txtMemo, cmdForm[0]);
    setTabOrder(cmdForm[0], cmdForm[1]);

    m_designedSize = twips::toPixels(WidthTwips, HeightTwips);
    m_designedName = lblName->geometry();
    m_designedNumber = lblNumber->geometry();
    for (QWidget *control :
         std::initializer_list<QWidget *>{lblDateWritingMemo, txtMemo, cmdForm[0], cmdForm[1], cmdForm[2]})
        m_designedBelow.append({control, control->geometry()});
    fitLabelsToTexts();
}

void frmMemo::fitLabelsToTexts()
{
    const QRect screen = viewerScreen(parentWidget());
    // The window's title bar stands on the screen too.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int neededName = m_designedName.height() + lblName->extraHeight(m_designedName.width());
    const int neededNumber = m_designedNumber.height() + lblNumber->extraHeight(m_designedNumber.width());
    const MemoLabelHeights heights = memoLabelHeights(m_designedName.height(), neededName, m_designedNumber.height(),
                                                      neededNumber,
                                                      screen.height() - titleBar - m_designedSize.height());
    lblName->setScrolling(heights.name < neededName);
    lblNumber->setScrolling(heights.number < neededNumber);
    lblName->setGeometry(m_designedName.adjusted(0, 0, 0, heights.extraName));
    lblNumber->setGeometry(m_designedNumber.translated(0, heights.extraName).adjusted(0, 0, 0, heights.extraNumber));
    for (const auto &[control, place] : std::as_const(m_designedBelow))
        control->setGeometry(place.translated(0, heights.growth()));
    setFixedSize(m_designedSize + QSize(0, heights.growth()));
    const int lowest = std::max(0, screen.height() - titleBar - height());
    move(screen.left() + (screen.width() - width()) / 2,
         screen.top() + std::clamp((screen.height() - height()) / 3, 0, lowest));
}

frmMemo::~frmMemo() = default;

QString frmMemo::SetMember(int FindID)
{
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        const std::optional<MemberRecord> member = store.findMember(FindID);
        // A null name or number cannot be shown: the member counts as
        // unreadable, and MemberID stays 0 so that no save can overwrite a
        // memo that the window never showed.
        if (member && !member->name.isNull() && !member->phoneNumber.isNull()) {
            MemberID = member->id;
            m_memoBaseline = MemoBaseline::of(*member);
            showDate(member->dateWritingMemo);
            lblName->setText(member->name);
            lblNumber->setText(member->phoneNumber);
            setMemoBoxText(txtMemo, memoForBox(member->memoText()));
            fitLabelsToTexts();
            return u' ' + QString::number(MemberID);
        }
    } catch (const DatabaseError &error) {
        // Shown as a member that was not found, after the box of a server
        // that did not answer.
        showServerNotAnswering(error);
    }
    MemberID = 0;
    lblName->setText(QString());
    lblNumber->setText(QString());
    txtMemo->clear();
    fitLabelsToTexts();
    return QString();
}

void frmMemo::showDate(const QDateTime &written)
{
    QString text = texts::memo::Written;
    if (written.isValid())
        text += memoDateText(written);
    lblDateWritingMemo->setText(text);
    // Its name is the field's; what it says follows as the description.
    lblDateWritingMemo->setAccessibleDescription(text);
}

bool frmMemo::UpdateMemo()
{
    try {
        DirectoryStore store(program().databasePath);
        // Stored to the second, and shown as stored.
        QDateTime now = viewerNow();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        const MemoWriteResult result = writeMemoAsking(store, MemberID, m_memoBaseline,
                                                       memoForColumn(txtMemo->toPlainText()), now,
                                                       [] { return askOverwriteChangedMemo(); });
        if (result.outcome == MemoWriteOutcome::Written) {
            showDate(now);
            return true;
        }
        // Declined: nothing written, and the typed text stays on screen.
        if (result.outcome == MemoWriteOutcome::ChangedElsewhere)
            return false;
    } catch (const DatabaseError &error) {
        // Reported below, like a member that is gone, unless the server did
        // not answer: that has a box of its own, and the typed text stays.
        if (showServerNotAnswering(error))
            return false;
    }
    showMessage(texts::memo::SaveFailed, program().applicationTitle);
    return false;
}

void frmMemo::cmdForm_Click(int index)
{
    clickUpdateOkClose(*this, index, [this] { return UpdateMemo(); });
}

void frmMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc closes the window only from a button; in the memo it does nothing.
        if (qobject_cast<QPushButton *>(focusWidget()))
            reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int frmMemo::showModal()
{
    cmdForm[2]->setFocus();
    QWidget *closeButton = cmdForm[2];
    return execOrDrive(*this, testDriverOf<frmMemo>(), [closeButton] { closeButton->setFocus(); });
}

void frmMemo::setTestDriver(std::function<void(frmMemo &)> driver)
{
    testDriverOf<frmMemo>() = std::move(driver);
}

} // namespace phone
