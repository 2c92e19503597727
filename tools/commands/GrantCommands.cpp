#include "tools/commands/Commands.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QTextStream>

namespace kobaru {

int runGrant(const CommandArguments &arguments)
{
    const QStringList positional = arguments.positional();
    if (positional.size() != 2 || positional.at(0).isEmpty() || positional.at(1).isEmpty())
        throw UsageError(QStringLiteral("grant takes a LOCATION and a ROLE"));
    const QString &location = positional.at(0);
    const QString &role = positional.at(1);
    if (!isServerLocation(location))
        throw UsageError(QStringLiteral("grant is for a directory on a server"));
    DirectoryStore store(location);
    QTextStream out(stdout);
    if (arguments.isSet(QStringLiteral("revoke"))) {
        store.revokeViewerRole(role);
        out << QStringLiteral("%1 may no longer read %2").arg(role, shownLocation(location)) << Qt::endl;
        return 0;
    }
    if (store.grantViewerRole(role))
        out << QStringLiteral("made the writers' turn and the memo function of %1").arg(shownLocation(location))
            << Qt::endl;
    out << QStringLiteral("%1 may read %2 and write memos").arg(role, shownLocation(location)) << Qt::endl;
    return 0;
}

} // namespace kobaru
