#include "manager/windows/frmMakePhoneListMain.h"

#include "common/ui/ButtonArray.h"
#include "common/ui/CommandButton.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/JapaneseFonts.h"
#include "common/core/MessageService.h"
#include "common/ui/ModalDialog.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/PhoneListExport.h"
#include "manager/windows/ExportFailure.h"
#include "manager/windows/frmMakePhoneListMainTexts.h"
#include "common/ui/frmSource.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace vorla {

namespace {

namespace text = frmMakePhoneListMainTexts;

bool onlyDigits(const QString &value)
{
    for (const QChar c : value)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

// A size box's number; a box of digits too long for any integer counts as
// large. An empty box has no number.
bool atLeastTwo(const QString &value)
{
    if (value.isEmpty())
        throw std::invalid_argument("empty size box");
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok);
    return !ok || number >= 2;
}

// The sizes as the export reads them: 16-bit integers.
qint16 sizeOf(const QString &value)
{
    bool ok = false;
    const short number = value.toShort(&ok);
    if (!ok)
        throw std::invalid_argument("size out of range");
    return number;
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

frmMakePhoneListMain::frmMakePhoneListMain(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(FixedWindowFlags | Qt::CustomizeWindowHint);
    setModal(true);
    setUpFixedWindow(*this, QStringLiteral("frmMakePhoneListMain"), text::Caption, WidthTwips, HeightTwips);

    for (int i = 0; i < 3; ++i) {
        const int top = 120 + 600 * i;
        lblFileNameLabel[i] = placeControl(new QLabel(text::ListLabels[i], this),
                                           QStringLiteral("lblFileNameLabel_%1").arg(i), 120, top, 975, 255);
        txtFileNameBox[i] = new QLineEdit(this);
        txtFileNameBox[i]->setFont(proportionalGothicFont(9));
        lblFileNameLabel[i]->setBuddy(txtFileNameBox[i]);
        placeControl(txtFileNameBox[i], QStringLiteral("txtFileNameBox_%1").arg(i), 1200, top, 5415, 375);
        cmdFileReference[i] = placeControl(new CommandButton(text::Reference, this),
                                           QStringLiteral("cmdFileReference_%1").arg(i), 6840, top, 735, 375);
        cmdFileReference[i]->setAutoDefault(false);
        connect(cmdFileReference[i], &QPushButton::clicked, this, [this, i]() { cmdFileReference_Click(i); });
    }
    Label2 = placeControl(new QLabel(text::SizeLabel, this), QStringLiteral("Label2"), 120, 1920, 2175, 255);
    txtMatrixSize[0] = placeControl(new QLineEdit(text::DefaultRows, this), QStringLiteral("txtMatrixSize_0"), 2400,
                                    1920, 735, 270);
    Label1 = placeControl(new QLabel(text::Times, this), QStringLiteral("Label1"), 3240, 1920, 255, 255);
    txtMatrixSize[1] = placeControl(new QLineEdit(text::DefaultColumns, this), QStringLiteral("txtMatrixSize_1"), 3600,
                                    1920, 735, 270);
    Label3 = placeControl(new QLabel(text::SizeNote, this), QStringLiteral("Label3"), 4440, 1920, 3135, 255);
    // The rows' box by the size's label, the columns' box by both labels.
    Label2->setBuddy(txtMatrixSize[0]);
    txtMatrixSize[1]->setAccessibleName(text::SizeLabel + u' ' + text::Times);
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(red);

    const QString captions[2] = {text::MakeList, text::Close};
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), captions,
                      {QRect(2400, 2400, 1215, 495), QRect(3960, 2400, 1215, 495)},
                      [this](int index) { cmdForm_Click(index); });
    for (QPushButton *button : cmdForm)
        button->setAutoDefault(false);
}

void frmMakePhoneListMain::setDefaultPaths(const QString &folder)
{
    for (int i = 0; i < 3; ++i)
        txtFileNameBox[i]->setText(QDir::toNativeSeparators(QDir(folder).filePath(text::DefaultFileNames[i])));
}

int frmMakePhoneListMain::showModal()
{
    return execOrDrive(*this, testDriverOf<frmMakePhoneListMain>());
}

void frmMakePhoneListMain::setTestDriver(std::function<void(frmMakePhoneListMain &)> driver)
{
    testDriverOf<frmMakePhoneListMain>() = std::move(driver);
}

void frmMakePhoneListMain::cmdForm_Click(int index)
{
    if (index == 0)
        makeList();
    else
        close();
}

void frmMakePhoneListMain::cmdFileReference_Click(int index)
{
    frmSource chooser(this);
    chooser.strWindowCaption = text::ChooserCaptions[index];
    chooser.strFileExtention = text::ChooserPattern;
    chooser.strSelectedFile = txtFileNameBox[index]->text();
    chooser.txtSource->setText(txtFileNameBox[index]->text());
    chooser.showModal();
    if (!chooser.strSelectedFile.isEmpty())
        txtFileNameBox[index]->setText(chooser.strSelectedFile);
}

bool frmMakePhoneListMain::CheckMatrixSize() const
{
    bool passes = true;
    for (const QLineEdit *box : txtMatrixSize) {
        if (!onlyDigits(box->text()))
            return false;
        passes = atLeastTwo(box->text()) && passes;
    }
    return passes;
}

bool frmMakePhoneListMain::CheckOutputFiles()
{
    bool sizesPass = false;
    try {
        sizesPass = CheckMatrixSize();
    } catch (const std::exception &) {
        return false;
    }
    if (!sizesPass) {
        txtMatrixSize[0]->setText(text::NoBlockList);
        txtMatrixSize[1]->setText(text::NoBlockList);
    }
    if (txtFileNameBox[0]->text().isEmpty() || txtFileNameBox[1]->text().isEmpty()) {
        showMessage(text::FileNameMissing, text::FileNameMissingTitle, MessageButtons::Ok, MessageIcon::Critical);
        return false;
    }
    if (sizesPass && txtFileNameBox[2]->text().isEmpty()) {
        const MessageAnswer answer = showMessage(text::NoBlockListQuestion, text::NoBlockListTitle,
                                                 MessageButtons::YesNoCancel, MessageIcon::Critical);
        if (answer != MessageAnswer::Yes)
            return false;
        txtMatrixSize[0]->setText(text::NoBlockList);
        txtMatrixSize[1]->setText(text::NoBlockList);
    }
    // Before the overwrite questions: a "yes" to overwriting the directory
    // itself must never be asked for.
    if (!checkTargets(sizesPass))
        return false;
    for (const QLineEdit *box : txtFileNameBox) {
        if (fileExists(box->text())
            && showMessage(text::Overwrite, text::OverwriteTitle, MessageButtons::YesNo, MessageIcon::Critical)
                   == MessageAnswer::No)
            return false;
    }
    return true;
}

bool frmMakePhoneListMain::checkTargets(bool withBlockList)
{
    QStringList outputs{txtFileNameBox[0]->text(), txtFileNameBox[1]->text()};
    if (withBlockList)
        outputs << txtFileNameBox[2]->text();
    const ExportTargetCheck check = checkExportTargets(LocalDatabaseFile, outputs);
    if (check.passes())
        return true;
    showMessage(check.problem == ExportTargetProblem::DatabaseFile ? text::TargetIsDatabase : text::TargetsShareAFile,
                text::TargetRefusedTitle, MessageButtons::Ok, MessageIcon::Critical);
    return false;
}

void frmMakePhoneListMain::makeList()
{
    if (!CheckOutputFiles())
        return;
    bool checked = false;
    try {
        DirectoryStore store(LocalDatabaseFile, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        checked = true;
        const int rows = sizeOf(txtMatrixSize[0]->text());
        const int columns = sizeOf(txtMatrixSize[1]->text());
        MakePhoneList(store, rows, columns, txtFileNameBox[0]->text(), txtFileNameBox[1]->text(),
                      txtFileNameBox[2]->text());
    } catch (const std::exception &failure) {
        // Only the opening and the check name a damaged directory as such;
        // a failure after them fails as the export.
        if (checked)
            showMessage(text::Failed, text::FailedTitle, MessageButtons::Ok, MessageIcon::Information);
        else
            showExportFailed(failure, text::Failed, text::FailedTitle);
        return;
    }
    showMessage(text::Done, text::DoneTitle, MessageButtons::Ok, MessageIcon::Information);
}

} // namespace vorla
