// kobaru export, search, cleanup and check: the manager's tools for
// administrators who script the printed phone list or the address books'
// vCard file. They share the windows' logic.
#include "tools/commands/Commands.h"

#include "manager/logic/BugDataCleanup.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/MemberSearch.h"
#include "manager/logic/PhoneListExport.h"
#include "manager/logic/VCardExport.h"

#include <QTextStream>

#include <stdexcept>

namespace kobaru {

using namespace vorla;

void checkOutputs(const QString &database, const QStringList &outputs)
{
    const ExportTargetCheck check = checkExportTargets(database, outputs);
    if (check.passes())
        return;
    const QString reason = check.problem == ExportTargetProblem::DatabaseFile
                               ? QStringLiteral("%1 is the directory database or a file SQLite keeps beside it; "
                                                "nothing was written")
                               : QStringLiteral("%1 is also the file of another list; nothing was written");
    throw std::runtime_error(reason.arg(check.path).toStdString());
}

namespace {

VCardVersion vCardVersionOf(const QString &name)
{
    if (name == QStringLiteral("4.0"))
        return VCardVersion::Four;
    if (name == QStringLiteral("3.0"))
        return VCardVersion::Three;
    throw UsageError(QStringLiteral("--vcard-version takes 3.0 or 4.0, not \"%1\"").arg(name));
}

} // namespace

int runExport(const CommandArguments &arguments)
{
    const QString database = arguments.onlyFile();
    if (const std::optional<QString> ldifPath = arguments.fileOption(QStringLiteral("ldif"))) {
        for (const char *other : {"group", "member", "block", "rows", "cols", "vcard"})
            if (arguments.isSet(QLatin1String(other)))
                throw UsageError(
                    QStringLiteral("--ldif goes with --base alone, without --%1").arg(QLatin1String(other)));
        const std::optional<QString> base = arguments.textOption(QStringLiteral("base"));
        if (!base)
            throw arguments.missing(QStringLiteral("base"));
        exportLdif(database, *ldifPath, *base);
        return 0;
    }
    if (arguments.isSet(QStringLiteral("base")))
        throw UsageError(QStringLiteral("--base goes with --ldif"));
    if (const std::optional<QString> vcardPath = arguments.fileOption(QStringLiteral("vcard"))) {
        for (const char *csvOption : {"group", "member", "block", "rows", "cols"})
            if (arguments.isSet(QLatin1String(csvOption)))
                throw UsageError(QStringLiteral("--vcard goes on its own, without --%1").arg(QLatin1String(csvOption)));
        const VCardVersion version = vCardVersionOf(
            arguments.text(QStringLiteral("vcard-version"), QStringLiteral("4.0")));
        const StreamedOutput vcard(*vcardPath);
        checkOutputs(database, {vcard.path()});
        DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        exportVCards(store, vcard.path(), version);
        vcard.send();
        return 0;
    }
    if (arguments.isSet(QStringLiteral("vcard-version")))
        throw UsageError(QStringLiteral("--vcard-version goes with --vcard"));
    const QString groupPath = arguments.requiredFileOption(QStringLiteral("group"));
    const QString memberPath = arguments.requiredFileOption(QStringLiteral("member"));
    const std::optional<QString> blockPath = arguments.fileOption(QStringLiteral("block"));
    const int rows = arguments.number(QStringLiteral("rows"), 20, MinimumBlockSize, MaximumBlockSize);
    const int columns = arguments.number(QStringLiteral("cols"), 4, MinimumBlockSize, MaximumBlockSize);
    checkOneStandardOutput({groupPath, memberPath, blockPath.value_or(QString())});
    const StreamedOutput groups(groupPath);
    const StreamedOutput members(memberPath);
    const std::optional<StreamedOutput> blocks = blockPath ? std::make_optional<StreamedOutput>(*blockPath)
                                                           : std::nullopt;
    const QString blockFile = blocks ? blocks->path() : QString();
    checkOutputs(database, {groups.path(), members.path(), blockFile});
    DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
    checkExportSource(store);
    MakePhoneList(store, blocks ? rows : 0, blocks ? columns : 0, groups.path(), members.path(), blockFile);
    groups.send();
    members.send();
    if (blocks)
        blocks->send();
    return 0;
}

int runSearch(const CommandArguments &arguments)
{
    const QStringList positional = arguments.positional();
    const QString &database = positional.at(0);
    const QString &key = positional.at(1);
    // As in the search window, an empty key finds nothing.
    if (key.isEmpty())
        return 0;
    QList<MemberSearchHit> hits;
    {
        DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
        hits = arguments.isSet(QStringLiteral("number")) ? store.searchMembersByNumber(key) : store.searchMembers(key);
    }
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const MemberSearchHit &hit : hits)
        out << hit.groupName << '\t' << hit.name << '\t' << hit.phoneNumber << '\t' << memoMarkOf(hit) << '\n';
    out.flush();
    return 0;
}

int runCleanup(const CommandArguments &arguments)
{
    const QString database = arguments.onlyFile();
    CleanupResult result;
    {
        DirectoryStore store(database);
        result = DeleteBugData(store);
    }
    QTextStream(stdout)
        << QStringLiteral("removed %1 groups and %2 members").arg(result.groupsRemoved).arg(result.membersRemoved)
        << Qt::endl;
    return 0;
}

int runCheck(const CommandArguments &arguments)
{
    const QString database = arguments.onlyFile();
    QStringList problems;
    {
        // Opening checks the two tables and their fields; on a server that
        // is the whole check.
        DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
        problems = store.integrityCheck();
    }
    QTextStream out(stdout);
    if (problems.isEmpty()) {
        out << "ok" << Qt::endl;
        return 0;
    }
    for (const QString &problem : problems)
        out << problem << '\n';
    out.flush();
    return 1;
}

} // namespace kobaru
