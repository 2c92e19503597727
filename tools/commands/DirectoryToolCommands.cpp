// kobaru export, search and cleanup: the manager's tools for administrators
// who script the printed phone list. They share the windows' logic.
#include "tools/commands/Commands.h"

#include "manager/logic/BugDataCleanup.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/MemberSearch.h"
#include "manager/logic/PhoneListExport.h"

#include <QTextStream>

namespace kobaru {

using namespace vorla;

namespace {

// Removes "--name VALUE" or "--name=VALUE" and returns the value; empty and
// found false when the option is absent.
QString takeTextOption(QStringList &arguments, const QString &name, bool *found)
{
    const QString flag = QStringLiteral("--") + name;
    const QString prefix = flag + QLatin1Char('=');
    *found = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == flag) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                throw UsageError(QStringLiteral("%1 needs a file name").arg(flag));
            const QString value = arguments.at(i + 1);
            arguments.remove(i, 2);
            *found = true;
            return value;
        }
        if (arguments.at(i).startsWith(prefix)) {
            const QString value = arguments.at(i).mid(prefix.size());
            if (value.isEmpty())
                throw UsageError(QStringLiteral("%1 needs a file name").arg(flag));
            arguments.remove(i);
            *found = true;
            return value;
        }
    }
    return QString();
}

QString requireTextOption(QStringList &arguments, const QString &name)
{
    bool found = false;
    const QString value = takeTextOption(arguments, name, &found);
    if (!found)
        throw UsageError(QStringLiteral("--%1 FILE is missing").arg(name));
    return value;
}

} // namespace

int runExport(const QStringList &arguments)
{
    QStringList rest = arguments;
    const QString groupPath = requireTextOption(rest, QStringLiteral("group"));
    const QString memberPath = requireTextOption(rest, QStringLiteral("member"));
    bool withBlock = false;
    const QString blockPath = takeTextOption(rest, QStringLiteral("block"), &withBlock);
    const int rows = takeNumberOption(rest, QStringLiteral("rows"), 20, 1, MaximumBlockSize);
    const int columns = takeNumberOption(rest, QStringLiteral("cols"), 4, 1, MaximumBlockSize);
    const QString database = takeOnlyFile(rest);
    MakePhoneList(database, withBlock ? rows : 0, withBlock ? columns : 0, groupPath, memberPath,
                  withBlock ? blockPath : QString());
    return 0;
}

int runSearch(const QStringList &arguments)
{
    if (arguments.size() != 2)
        throw UsageError(QStringLiteral("search takes a directory file and a key"));
    const QString &database = arguments.at(0);
    const QString &key = arguments.at(1);
    // As in the search window, an empty key finds nothing.
    if (key.isEmpty())
        return 0;
    QList<MemberSearchHit> hits;
    {
        DirectoryStore store(database);
        hits = store.searchMembers(key);
    }
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const MemberSearchHit &hit : hits)
        out << hit.groupName << '\t' << hit.name << '\t' << hit.phoneNumber << '\t' << memoMarkOf(hit) << '\n';
    out.flush();
    return 0;
}

int runCleanup(const QStringList &arguments)
{
    const QString database = takeOnlyFile(arguments);
    CleanupResult result;
    {
        DirectoryStore store(database);
        result = DeleteBugData(store);
    }
    QTextStream(stdout) << QStringLiteral("removed %1 groups and %2 members").arg(result.groupsRemoved).arg(result.membersRemoved)
                        << Qt::endl;
    return 0;
}

} // namespace kobaru
