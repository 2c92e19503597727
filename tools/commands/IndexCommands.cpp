#include "tools/commands/Commands.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QTextStream>

namespace kobaru {

int runIndex(const CommandArguments &arguments)
{
    const QStringList positional = arguments.positional();
    if (positional.size() != 1 || positional.at(0).isEmpty())
        throw UsageError(QStringLiteral("index takes a LOCATION"));
    const QString &location = positional.at(0);
    if (!isServerLocation(location))
        throw UsageError(QStringLiteral("index is for a directory on a server"));
    DirectoryStore store(location);
    QTextStream out(stdout);
    if (store.addSearchIndexes())
        out << QStringLiteral("made the search indexes of %1").arg(shownLocation(location)) << Qt::endl;
    else
        out << QStringLiteral("%1 has its search indexes already").arg(shownLocation(location)) << Qt::endl;
    return 0;
}

} // namespace kobaru
