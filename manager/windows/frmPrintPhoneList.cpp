#include "manager/windows/frmPrintPhoneList.h"

#include "common/core/DirectoryStore.h"
#include "common/core/MessageService.h"
#include "common/ui/ButtonArray.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/ModalDialog.h"
#include "manager/logic/ExportTargets.h"
#include "manager/print/PhoneListPainter.h"
#include "manager/windows/ExportFailure.h"
#include "manager/windows/frmPrintPhoneListTexts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace vorla {

namespace {

namespace text = frmPrintPhoneListTexts;

// What the window showed when it was last closed, for the next opening.
struct Choices {
    int list = 2;
    QString rows = text::DefaultRows;
    QString columns = text::DefaultColumns;
    int paper = 0;
    int orientation = 0;
};

Choices &lastChoices()
{
    static Choices choices;
    return choices;
}

std::function<void(QPrintPreviewDialog &)> &previewDriver()
{
    static std::function<void(QPrintPreviewDialog &)> driver;
    return driver;
}

// The chooser of the PDF a preview is saved to. A name that the export
// refuses (the directory's own file, its journal) is refused with the export
// window's box before the chooser asks whether to overwrite an existing file,
// and the chooser stays for another name.
class PdfTargetChooser final : public QFileDialog {
public:
    PdfTargetChooser(QWidget *parent, const QString &database, const QString &previous)
        : QFileDialog(parent, QCoreApplication::translate("QPrintPreviewDialog", "Export to PDF"), previous,
                      QStringLiteral("*.pdf")),
          m_database(database)
    {
        setObjectName(QStringLiteral("pdfTargetChooser"));
        setAcceptMode(QFileDialog::AcceptSave);
        setDefaultSuffix(QStringLiteral("pdf"));
        // The check must run in accept(), which a desktop's own chooser
        // never calls.
        setOption(QFileDialog::DontUseNativeDialog);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !checkExportTargets(m_database, {files.first()}).passes()) {
            showMessage(text::TargetIsDatabase, text::TargetRefusedTitle, MessageButtons::Ok, MessageIcon::Critical);
            return;
        }
        QFileDialog::accept();
    }

private:
    QString m_database;
};

// Qt's preview saves a PDF through a chooser that asks whether to overwrite
// before anything can check the name, and closes the preview whatever
// follows: its print action is taken over for PDF output, where a refused
// name leaves the preview open. Printing on a printer stays Qt's.
void takeOverPdfSaving(QPrintPreviewDialog &preview, const QString &database)
{
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *action : preview.findChildren<QAction *>()) {
        if (action->text() != printText)
            continue;
        action->setObjectName(QStringLiteral("previewPrint"));
        QObject::disconnect(action, &QAction::triggered, &preview, nullptr);
        QObject::connect(action, &QAction::triggered, &preview, [&preview, database] {
            QPrinter *printer = preview.printer();
            if (printer->outputFormat() == QPrinter::NativeFormat) {
                QMetaObject::invokeMethod(&preview, "_q_print");
                return;
            }
            PdfTargetChooser chooser(&preview, database, printer->outputFileName());
            if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
                return;
            printer->setOutputFileName(chooser.selectedFiles().first());
            if (auto *pages = preview.findChild<QPrintPreviewWidget *>())
                pages->print();
            preview.accept();
        });
    }
}

// A size the export accepts for its block list: digits only, from
// MinimumBlockSize to the block buffer's limit.
std::optional<int> blockSizeOf(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    for (const QChar c : value)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < MinimumBlockSize || number > MaximumBlockSize)
        return std::nullopt;
    return number;
}

template <std::size_t Count>
QButtonGroup *makeOptions(QWidget *parent, std::array<QRadioButton *, Count> &buttons, const QString &arrayName,
                          const QString (&captions)[Count], int left, int top, int width, int height)
{
    auto *group = new QButtonGroup(parent);
    for (std::size_t i = 0; i < Count; ++i) {
        buttons[i] = placeControl(new QRadioButton(captions[i], parent), QStringLiteral("%1_%2").arg(arrayName).arg(i),
                                  left + int(i) * (width + 105), top, width, height);
        group->addButton(buttons[i], int(i));
    }
    return group;
}

} // namespace

frmPrintPhoneList::frmPrintPhoneList(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(FixedWindowFlags | Qt::CustomizeWindowHint);
    setModal(true);
    setUpFixedWindow(*this, QStringLiteral("frmPrintPhoneList"), text::Caption, WidthTwips, HeightTwips);

    m_lists = makeOptions(this, optList, QStringLiteral("optList"), text::ListOptions, 120, 120, 1455, 255);
    Label2 = placeControl(new QLabel(text::SizeLabel, this), QStringLiteral("Label2"), 120, 600, 2175, 255);
    txtMatrixSize[0] = placeControl(new QLineEdit(this), QStringLiteral("txtMatrixSize_0"), 2400, 600, 735, 270);
    Label1 = placeControl(new QLabel(text::Times, this), QStringLiteral("Label1"), 3240, 600, 255, 255);
    txtMatrixSize[1] = placeControl(new QLineEdit(this), QStringLiteral("txtMatrixSize_1"), 3600, 600, 735, 270);
    // For a screen reader: the rows' box by the size's label, the columns'
    // box by both labels.
    Label2->setBuddy(txtMatrixSize[0]);
    txtMatrixSize[1]->setAccessibleName(text::SizeLabel + u' ' + text::Times);
    lblPaper = placeControl(new QLabel(text::Paper, this), QStringLiteral("lblPaper"), 120, 1080, 735, 255);
    m_papers = makeOptions(this, optPaper, QStringLiteral("optPaper"), text::PaperOptions, 960, 1080, 855, 255);
    lblOrientation = placeControl(new QLabel(text::Orientation, this), QStringLiteral("lblOrientation"), 120, 1560, 735,
                                  255);
    m_orientations = makeOptions(this, optOrientation, QStringLiteral("optOrientation"), text::OrientationOptions, 960,
                                 1560, 855, 255);

    const QString captions[2] = {text::Preview, text::Close};
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), captions,
                      {QRect(1200, 2160, 1215, 495), QRect(2760, 2160, 1215, 495)},
                      [this](int index) { cmdForm_Click(index); });
    for (QPushButton *button : cmdForm)
        button->setAutoDefault(false);
    restoreChoices();
}

frmPrintPhoneList::~frmPrintPhoneList()
{
    keepChoices();
}

void frmPrintPhoneList::restoreChoices()
{
    const Choices &choices = lastChoices();
    optList[std::size_t(choices.list)]->setChecked(true);
    txtMatrixSize[0]->setText(choices.rows);
    txtMatrixSize[1]->setText(choices.columns);
    optPaper[std::size_t(choices.paper)]->setChecked(true);
    optOrientation[std::size_t(choices.orientation)]->setChecked(true);
}

void frmPrintPhoneList::keepChoices() const
{
    lastChoices() = Choices{m_lists->checkedId(), txtMatrixSize[0]->text(), txtMatrixSize[1]->text(),
                            m_papers->checkedId(), m_orientations->checkedId()};
}

int frmPrintPhoneList::showModal()
{
    return execOrDrive(*this, testDriverOf<frmPrintPhoneList>());
}

void frmPrintPhoneList::setTestDriver(std::function<void(frmPrintPhoneList &)> driver)
{
    testDriverOf<frmPrintPhoneList>() = std::move(driver);
}

void frmPrintPhoneList::setPreviewDriverForTesting(std::function<void(QPrintPreviewDialog &)> driver)
{
    previewDriver() = std::move(driver);
}

bool frmPrintPhoneList::isBlockSizeGood() const
{
    return blockSizeOf(txtMatrixSize[0]->text()) && blockSizeOf(txtMatrixSize[1]->text());
}

PrintOptions frmPrintPhoneList::printOptions() const
{
    PrintOptions options;
    options.list = PrintList(m_lists->checkedId());
    options.rows = blockSizeOf(txtMatrixSize[0]->text()).value_or(0);
    options.columns = blockSizeOf(txtMatrixSize[1]->text()).value_or(0);
    options.paper = m_papers->checkedId() == 1 ? PaperSize::A3 : PaperSize::A4;
    options.landscape = m_orientations->checkedId() == 1;
    return options;
}

void frmPrintPhoneList::cmdForm_Click(int index)
{
    if (index == 0)
        showPreview();
    else
        close();
}

void frmPrintPhoneList::showPreview()
{
    const PrintOptions options = printOptions();
    if (options.list == PrintList::Blocks && !isBlockSizeGood()) {
        showMessage(text::BadBlockSize, text::BadBlockSizeTitle, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    keepChoices();
    std::optional<PrintLayout> layout;
    try {
        DirectoryStore store(LocalDatabaseFile, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        layout.emplace(makePrintLayout(store, options));
    } catch (const std::exception &failure) {
        showExportFailed(failure, text::Failed, text::FailedTitle);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(layout->pageSize()));
    // The print job's name, and the title of a PDF saved from the preview.
    printer.setDocName(layout->title());
    bool failed = false;
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("previewDialog"));
    // The preview draws again whenever the user turns or changes the paper
    // in it; the pages follow the printer's paper.
    const QString database = LocalDatabaseFile;
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&layout, &failed, database](QPrinter *target) {
        // Saving as PDF names a file: never the directory's own.
        if (!target->outputFileName().isEmpty() && !checkExportTargets(database, {target->outputFileName()}).passes()) {
            showMessage(text::TargetIsDatabase, text::TargetRefusedTitle, MessageButtons::Ok, MessageIcon::Critical);
            return;
        }
        try {
            layout->setPageSize(target->pageLayout().fullRectPoints().size());
            paintPages(*layout, *target);
        } catch (const std::exception &) {
            failed = true;
        }
    });
    takeOverPdfSaving(preview, database);
    if (previewDriver()) {
        preview.show();
        previewDriver()(preview);
        preview.close();
    } else {
        preview.exec();
    }
    if (failed || printer.printerState() == QPrinter::Error)
        showMessage(text::Failed, text::FailedTitle, MessageButtons::Ok, MessageIcon::Information);
}

} // namespace vorla
