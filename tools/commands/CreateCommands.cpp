#include "tools/commands/Commands.h"

#include "tools/logic/DemoDirectory.h"
#include "tools/logic/DirectoryFile.h"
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
    writeDirectoryFile(file, [](DirectoryStore &) {});
    report(QStringLiteral("created the empty directory %1").arg(file));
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
    report(QStringLiteral("generated %1 groups and %2 members in %3")
               .arg(options.groups).arg(options.members).arg(file));
    return 0;
}

} // namespace kobaru
