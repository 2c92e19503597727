#include "tools/commands/Commands.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"
#include "tools/logic/DemoDirectory.h"
#include "tools/logic/DirectoryCopy.h"
#include "tools/logic/GeneratedDirectory.h"

#include <QTextStream>

namespace kobaru {

namespace {

void report(const QString &line)
{
    QTextStream(stdout) << line << Qt::endl;
}

} // namespace

int runCreate(const CommandArguments &arguments)
{
    const QString file = arguments.onlyFile();
    const std::optional<QString> viewerRole = arguments.textOption(QStringLiteral("viewer-role"));
    if (viewerRole && !isServerLocation(file))
        throw UsageError(QStringLiteral("--viewer-role is for a directory on a server"));
    DirectoryStore::create(file, [&](DirectoryStore &store) {
        if (viewerRole)
            store.grantViewerRole(*viewerRole);
    });
    report(QStringLiteral("created the empty directory %1").arg(shownLocation(file)));
    if (viewerRole)
        report(QStringLiteral("%1 may read it and write memos").arg(*viewerRole));
    return 0;
}

int runCopy(const CommandArguments &arguments)
{
    const QStringList positional = arguments.positional();
    if (positional.size() != 2 || positional.at(0).isEmpty() || positional.at(1).isEmpty())
        throw UsageError(QStringLiteral("copy takes two locations, FROM and TO"));
    const std::optional<QString> viewerRole = arguments.textOption(QStringLiteral("viewer-role"));
    if (viewerRole && !isServerLocation(positional.at(1)))
        throw UsageError(QStringLiteral("--viewer-role is for a directory on a server"));
    DirectoryStore source(positional.at(0), DirectoryStore::Access::ReadOnly);
    const CopyCounts counts = copyDirectory(source, positional.at(1), viewerRole.value_or(QString()));
    report(QStringLiteral("copied %1 groups and %2 members to %3")
               .arg(counts.groups)
               .arg(counts.members)
               .arg(shownLocation(positional.at(1))));
    if (viewerRole)
        report(QStringLiteral("%1 may read it and write memos").arg(*viewerRole));
    return 0;
}

int runDemo(const CommandArguments &arguments)
{
    const QString file = arguments.onlyFile();
    writeDemoDirectory(file);
    report(QStringLiteral("wrote the demo directory %1").arg(file));
    return 0;
}

int runGenerate(const CommandArguments &arguments)
{
    GenerateOptions options;
    options.groups = arguments.number(QStringLiteral("groups"), options.groups, 0, 10'000'000);
    options.members = arguments.number(QStringLiteral("members"), options.members, 0, 100'000'000);
    options.depth = arguments.number(QStringLiteral("depth"), options.depth, 1, 1000);
    const QString file = arguments.onlyFile();
    writeGeneratedDirectory(file, options);
    report(
        QStringLiteral("generated %1 groups and %2 members in %3").arg(options.groups).arg(options.members).arg(file));
    return 0;
}

} // namespace kobaru
