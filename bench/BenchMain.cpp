// kobaru-bench [--data FOLDER] [--location URI] [NAME...]
// Runs every registered figure (or those whose name contains one of the
// NAMEs) on a directory of 5,000 groups and 100,000 members, generated once
// into FOLDER and reused, and prints one line per figure. With --location
// the same directory is copied once into that server database (which must
// hold it already or no tables at all) for the server's figures.
#include "bench/BenchRegistry.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"
#include "tools/logic/DirectoryCopy.h"
#include "tools/logic/GeneratedDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <exception>

using namespace kobaru;

namespace {

const GenerateOptions BenchDirectory{5000, 100000, 4};

bool holdsTheBenchDirectory(const QString &path)
{
    if (!locationExists(path))
        return false;
    try {
        DirectoryStore store(path);
        QSqlQuery &groups = store.run(QStringLiteral("SELECT COUNT(*) FROM tblGroup"));
        const bool groupsMatch = groups.next() && groups.value(0).toInt() == BenchDirectory.groups;
        groups.finish();
        QSqlQuery &members = store.run(QStringLiteral("SELECT COUNT(*) FROM tblMember"));
        const bool membersMatch = members.next() && members.value(0).toInt() == BenchDirectory.members;
        members.finish();
        return groupsMatch && membersMatch;
    } catch (const DatabaseError &) {
        return false;
    }
}

QString prepareDirectory(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("directory-%1-%2-%3.mdb")
                                                   .arg(BenchDirectory.groups)
                                                   .arg(BenchDirectory.members)
                                                   .arg(BenchDirectory.depth));
    if (holdsTheBenchDirectory(path))
        return path;
    QFile::remove(path);
    QTextStream(stderr) << "generating " << path << Qt::endl;
    writeGeneratedDirectory(path, BenchDirectory);
    return path;
}

// The bench directory on the server: kept from an earlier run, or copied.
QString prepareServerDirectory(const QString &location, const QString &file)
{
    if (location.isEmpty() || holdsTheBenchDirectory(location))
        return location;
    QTextStream(stderr) << "copying " << file << " to " << shownLocation(location) << Qt::endl;
    copyDirectory(file, location);
    return location;
}

// A group runs when a filter names part of it or one of its figures
// ("store" or "store.open" for the group "store"); a figure prints when a
// filter names part of it or of its group.
bool groupWanted(const QStringList &filters, const QString &group)
{
    if (filters.isEmpty())
        return true;
    for (const QString &filter : filters)
        if (group.contains(filter) || filter.startsWith(group))
            return true;
    return false;
}

bool figureWanted(const QStringList &filters, const QString &group, const QString &figure)
{
    if (filters.isEmpty())
        return true;
    for (const QString &filter : filters)
        if (group.contains(filter) || figure.contains(filter))
            return true;
    return false;
}

int usage()
{
    QTextStream(stderr) << "usage: kobaru-bench [--data FOLDER] [--location URI] [NAME...]" << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Figures that build windows need a platform; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QString dataFolder = QStringLiteral(KOBARU_BENCH_DATA);
    QString location;
    QStringList filters;
    QStringList arguments = QCoreApplication::arguments().mid(1);
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QStringLiteral("--data")) {
            if (arguments.isEmpty())
                return usage();
            dataFolder = arguments.takeFirst();
        } else if (argument.startsWith(QStringLiteral("--data="))) {
            dataFolder = argument.mid(7);
        } else if (argument == QStringLiteral("--location")) {
            if (arguments.isEmpty() || !isServerLocation(arguments.first()))
                return usage();
            location = arguments.takeFirst();
        } else if (argument.startsWith(QStringLiteral("--location="))) {
            location = argument.mid(11);
            if (!isServerLocation(location))
                return usage();
        } else if (argument.startsWith(QStringLiteral("-"))) {
            return usage();
        } else {
            filters << argument;
        }
    }

    try {
        QTemporaryDir work;
        if (!work.isValid())
            throw std::runtime_error("cannot make a scratch folder");
        if (locationHasPassword(location))
            throw std::runtime_error("a password may not be written into the location");
        const QString file = prepareDirectory(dataFolder);
        const BenchContext context{file, work.path(), prepareServerDirectory(location, file)};
        QTextStream out(stdout);
        for (const RegisteredBench &bench : registeredBenches()) {
            if (!groupWanted(filters, bench.name))
                continue;
            for (const BenchFigure &figure : bench.function(context)) {
                if (!figureWanted(filters, bench.name, figure.name))
                    continue;
                const QString ratio = figure.limitMs > 0 ? QString::number(figure.oursMs / figure.limitMs, 'f', 2)
                                                         : QStringLiteral("inf");
                out << figure.name << " ours_ms=" << QString::number(figure.oursMs, 'f', 3)
                    << " limit_ms=" << QString::number(figure.limitMs, 'f', 3) << " ratio=" << ratio;
                if (!figure.note.isEmpty())
                    out << ' ' << figure.note;
                out << Qt::endl;
            }
        }
    } catch (const std::exception &error) {
        QTextStream(stderr) << "kobaru-bench: " << QString::fromStdString(error.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
