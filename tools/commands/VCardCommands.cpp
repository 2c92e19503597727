// kobaru import: the cards of a vCard file as members of one group (or of
// the subgroups their ORG names), as Vorla's Tools menu imports them.
#include "tools/commands/Commands.h"

#include "common/core/DirectoryStore.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/VCardImport.h"

#include <QDateTime>
#include <QTextStream>

#include <limits>

namespace kobaru {

using namespace vorla;

int runImport(const CommandArguments &arguments)
{
    const QString vcardPath = arguments.requiredFileOption(QStringLiteral("vcard"));
    if (!arguments.isSet(QStringLiteral("group")))
        throw arguments.missing(QStringLiteral("group"));
    const int groupId = arguments.number(QStringLiteral("group"), 0, 0, std::numeric_limits<int>::max());
    const QString database = arguments.onlyFile();
    DirectoryStore store(database);
    // A damaged directory gets no new rows.
    checkExportSource(store);
    const QByteArray cards = readInput(vcardPath);
    VCardImportOptions options;
    options.byOrganisation = arguments.isSet(QStringLiteral("by-org"));
    const bool skipAlike = arguments.isSet(QStringLiteral("skip-duplicates"));
    options.askAlike = [skipAlike](int) { return skipAlike ? AlikeCards::Skip : AlikeCards::Import; };
    VCardImportResult result;
    try {
        result = importVCardFile(store, cards, groupId, QDateTime::currentDateTime(), options);
    } catch (const vcard::VCardError &error) {
        const QString shown = vcardPath == StandardStreamName ? QStringLiteral("standard input") : vcardPath;
        throw std::runtime_error(shown.toStdString() + ":" + std::to_string(error.line()) + ": " + error.what());
    }
    QString summary = QStringLiteral("added %1 members").arg(result.added);
    if (result.alike > 0 && skipAlike)
        summary += QStringLiteral(", skipped %1 alike in name and number to members already there").arg(result.alike);
    else if (result.alike > 0)
        summary += QStringLiteral(", %1 of them alike in name and number to members already there").arg(result.alike);
    if (!result.groups.isEmpty())
        summary += QStringLiteral(", made %1 groups").arg(result.groups.size());
    QTextStream(stdout) << summary << Qt::endl;
    return 0;
}

} // namespace kobaru
