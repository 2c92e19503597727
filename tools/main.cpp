#include "tools/commands/Commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

using namespace kobaru;

namespace {

struct Command {
    const char *name;
    const char *usage;
    int (*run)(const QStringList &arguments);
};

const Command Commands[] = {
    {"create", "create FILE                 write an empty directory database", runCreate},
    {"demo", "demo FILE                   write a sample organisation", runDemo},
    {"generate", "generate FILE [--groups N] [--members M] [--depth D]\n"
                 "                              write a large directory for benchmarks\n"
                 "                              (5000 groups, 100000 members, depth 4 unless given)",
     runGenerate},
    {"export", "export FILE --group CSV --member CSV [--block CSV [--rows R] [--cols C]]\n"
               "                              write the phone lists in code page 932, replacing\n"
               "                              existing ones (blocks of 20 rows by 4 columns unless given)",
     runExport},
    {"search", "search FILE KEY             print the members whose name contains KEY:\n"
               "                              group, name, number and memo mark, tab-separated",
     runSearch},
    {"cleanup", "cleanup FILE                remove the groups and members the tree cannot reach", runCleanup},
};

int usage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "kobaru: " << problem << Qt::endl;
    err << "usage: kobaru COMMAND ARGUMENTS" << Qt::endl;
    for (const Command &command : Commands)
        err << "  kobaru " << command.usage << Qt::endl;
    err << "create, demo and generate never change an existing FILE." << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage(QString());
    const QString name = arguments.takeFirst();
    if (name == QStringLiteral("--help") || name == QStringLiteral("help")) {
        usage(QString());
        return 0;
    }
    for (const Command &command : Commands) {
        if (name != QLatin1String(command.name))
            continue;
        try {
            return command.run(arguments);
        } catch (const UsageError &error) {
            return usage(QString::fromStdString(error.what()));
        } catch (const std::exception &error) {
            QTextStream(stderr) << "kobaru " << name << ": " << QString::fromStdString(error.what()) << Qt::endl;
            return 1;
        }
    }
    return usage(QStringLiteral("unknown command: %1").arg(name));
}
