// kobaru import: the cards of a vCard file as members of one group, as
// Vorla's Tools menu imports them.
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
    int added = 0;
    try {
        added = importVCards(store, cards, groupId, QDateTime::currentDateTime());
    } catch (const vcard::VCardError &error) {
        const QString shown = vcardPath == StandardStreamName ? QStringLiteral("standard input") : vcardPath;
        throw std::runtime_error(shown.toStdString() + ":" + std::to_string(error.line()) + ": " + error.what());
    }
    QTextStream(stdout) << QStringLiteral("added %1 members").arg(added) << Qt::endl;
    return 0;
}

} // namespace kobaru
