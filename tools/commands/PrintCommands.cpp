// kobaru print: the printed phone lists as a PDF file, drawn as Vorla's
// preview draws them. main() gives this command Qt's GUI application on the
// offscreen platform, so it needs no display.
#include "tools/commands/Commands.h"

#include "common/core/DirectoryStore.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/PrintLayout.h"
#include "manager/print/PhoneListPainter.h"

namespace kobaru {

using namespace vorla;

namespace {

PrintList listOf(const QString &name)
{
    if (name == QStringLiteral("groups"))
        return PrintList::Groups;
    if (name == QStringLiteral("members"))
        return PrintList::Members;
    if (name == QStringLiteral("blocks"))
        return PrintList::Blocks;
    throw UsageError(QStringLiteral("--list takes groups, members or blocks, not \"%1\"").arg(name));
}

PaperSize paperOf(const QString &name)
{
    if (name.compare(QStringLiteral("A4"), Qt::CaseInsensitive) == 0)
        return PaperSize::A4;
    if (name.compare(QStringLiteral("A3"), Qt::CaseInsensitive) == 0)
        return PaperSize::A3;
    throw UsageError(QStringLiteral("--paper takes A4 or A3, not \"%1\"").arg(name));
}

} // namespace

int runPrint(const CommandArguments &arguments)
{
    const QString pdfPath = arguments.requiredFileOption(QStringLiteral("pdf"));
    PrintOptions options;
    options.list = listOf(arguments.text(QStringLiteral("list"), QStringLiteral("blocks")));
    options.rows = arguments.number(QStringLiteral("rows"), 20, MinimumBlockSize, MaximumBlockSize);
    options.columns = arguments.number(QStringLiteral("cols"), 4, MinimumBlockSize, MaximumBlockSize);
    options.paper = paperOf(arguments.text(QStringLiteral("paper"), QStringLiteral("A4")));
    options.landscape = arguments.isSet(QStringLiteral("landscape"));
    const QString database = arguments.onlyFile();
    const StreamedOutput pdf(pdfPath);
    checkOutputs(database, {pdf.path()});
    const PrintLayout layout = [&] {
        DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        return makePrintLayout(store, options);
    }();
    writePdf(layout, pdf.path());
    pdf.send();
    return 0;
}

} // namespace kobaru
