// kobaru-bench [--data FOLDER] [--scale N] [--growth] [--location URI] [--load-seconds N] [NAME...]
// Runs every registered figure (or those whose name contains one of the
// NAMEs) on a directory of 5,000 groups and 100,000 members (times N),
// generated once into FOLDER and reused, and prints one line per figure.
// --growth runs them at N and at 10 x N and prints how much each figure grew.
// With --location the same directory is copied once into that server
// database (which must hold it already or no tables at all) for the
// server's figures; with --growth each scale is copied into a database of
// its own, made on that server for the run and dropped after it.
// --load-seconds sets how long the load figures run.
#include "bench/BenchRegistry.h"
#include "bench/ScratchDatabase.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"
#include "tools/logic/DirectoryCopy.h"
#include "tools/logic/GeneratedDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <exception>
#include <memory>

using namespace kobaru;

namespace {

GenerateOptions benchDirectory(int scale)
{
    return GenerateOptions{5000 * scale, 100000 * scale, 4};
}

bool holdsTheBenchDirectory(const QString &path, const GenerateOptions &options)
{
    if (!locationExists(path))
        return false;
    try {
        DirectoryStore store(path);
        return store.countRows(RowKind::Group) == options.groups && store.countRows(RowKind::Member) == options.members;
    } catch (const DatabaseError &) {
        return false;
    }
}

QString prepareDirectory(const QString &folder, int scale)
{
    const GenerateOptions options = benchDirectory(scale);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(
        QStringLiteral("directory-%1-%2-%3.mdb").arg(options.groups).arg(options.members).arg(options.depth));
    if (holdsTheBenchDirectory(path, options))
        return path;
    QFile::remove(path);
    QTextStream(stderr) << "generating " << path << Qt::endl;
    writeGeneratedDirectory(path, options);
    return path;
}

// The bench directory on the server: kept from an earlier run, or copied.
QString prepareServerDirectory(const QString &location, const QString &file, int scale)
{
    if (location.isEmpty() || holdsTheBenchDirectory(location, benchDirectory(scale)))
        return location;
    QTextStream(stderr) << "copying " << file << " to " << shownLocation(location) << Qt::endl;
    copyAsKobaruCopies(file, location);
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

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString ratio(double numerator, double denominator)
{
    return denominator > 0 ? number(numerator / denominator, 2) : QStringLiteral("inf");
}

// Runs the wanted figures at one scale, printing each line as it comes.
QList<BenchFigure> runFigures(const QString &dataFolder, int scale, const QString &location, int loadSeconds,
                              const QStringList &filters)
{
    QTemporaryDir work;
    if (!work.isValid())
        throw std::runtime_error("cannot make a scratch folder");
    const QString file = prepareDirectory(dataFolder, scale);
    const BenchContext context{file, work.path(), scale, prepareServerDirectory(location, file, scale), loadSeconds};
    QTextStream out(stdout);
    QList<BenchFigure> figures;
    for (const RegisteredBench &bench : registeredBenches()) {
        if (!groupWanted(filters, bench.name))
            continue;
        BenchContext groupContext = context;
        groupContext.wants = [&](const QString &figure) { return figureWanted(filters, bench.name, figure); };
        for (const BenchFigure &figure : bench.function(groupContext)) {
            if (!figureWanted(filters, bench.name, figure.name))
                continue;
            out << figure.name;
            if (figure.limitMs >= 0)
                out << " ours_ms=" << number(figure.oursMs, 3) << " limit_ms=" << number(figure.limitMs, 3)
                    << " ratio=" << ratio(figure.oursMs, figure.limitMs);
            if (figure.oursPeakMib >= 0)
                out << " peak_mib=" << number(figure.oursPeakMib, 1);
            if (figure.limitPeakMib >= 0)
                out << " limit_peak_mib=" << number(figure.limitPeakMib, 1);
            if (!figure.note.isEmpty())
                out << ' ' << figure.note;
            out << Qt::endl;
            figures << figure;
        }
    }
    return figures;
}

void printGrowth(const QList<BenchFigure> &small, const QList<BenchFigure> &large)
{
    QMap<QString, BenchFigure> before;
    for (const BenchFigure &figure : small)
        before.insert(figure.name, figure);
    QTextStream out(stdout);
    for (const BenchFigure &figure : large) {
        if (!before.contains(figure.name))
            continue;
        const BenchFigure &first = before.value(figure.name);
        out << figure.name << " growth ours=" << ratio(figure.oursMs, first.oursMs);
        if (figure.limitMs >= 0)
            out << " limit=" << ratio(figure.limitMs, first.limitMs);
        if (figure.oursPeakMib >= 0 && first.oursPeakMib >= 0)
            out << " peak=" << ratio(figure.oursPeakMib, first.oursPeakMib)
                << " peak_over_1.2x_plus_16=" << number(figure.oursPeakMib - (1.2 * first.oursPeakMib + 16), 1);
        out << Qt::endl;
    }
}

int usage()
{
    QTextStream(stderr)
        << "usage: kobaru-bench [--data FOLDER] [--scale N] [--growth] [--location URI] [--load-seconds N] "
           "[NAME...]"
        << Qt::endl;
    return 2;
}

// The child of peakMibOf: runs one registered work and prints its peak.
int runPeak(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(2);
    const PeakFunction *work = arguments.isEmpty() ? nullptr : registeredPeak(arguments.first());
    if (!work)
        return usage();
    try {
        (*work)(arguments.mid(1));
    } catch (const std::exception &error) {
        QTextStream(stderr) << "kobaru-bench: " << QString::fromStdString(error.what()) << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << ownPeakKib() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Figures that build windows need a platform; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--peak-of") == 0)
        return runPeak(argc, argv);
    QApplication application(argc, argv);

    QString dataFolder = QStringLiteral(KOBARU_BENCH_DATA);
    QString location;
    QStringList filters;
    int scale = 1;
    int loadSeconds = 60;
    bool growth = false;
    QStringList arguments = QCoreApplication::arguments().mid(1);
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QStringLiteral("--data") || argument == QStringLiteral("--scale")) {
            if (arguments.isEmpty())
                return usage();
            const QString value = arguments.takeFirst();
            if (argument == QStringLiteral("--data")) {
                dataFolder = value;
            } else {
                bool ok = false;
                scale = value.toInt(&ok);
                if (!ok || scale < 1)
                    return usage();
            }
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
        } else if (argument == QStringLiteral("--load-seconds")) {
            bool ok = false;
            loadSeconds = arguments.isEmpty() ? 0 : arguments.takeFirst().toInt(&ok);
            if (!ok || loadSeconds < 1)
                return usage();
        } else if (argument == QStringLiteral("--growth")) {
            growth = true;
        } else if (argument.startsWith(QStringLiteral("-"))) {
            return usage();
        } else {
            filters << argument;
        }
    }

    if (locationHasPassword(location)) {
        QTextStream(stderr) << "kobaru-bench: a password may not be written into the location" << Qt::endl;
        return 2;
    }
    try {
        QTextStream out(stdout);
        if (!growth) {
            runFigures(dataFolder, scale, location, loadSeconds, filters);
        } else {
            // A database holds one scale's tables: each half gets an empty one.
            const auto half = [&](int halfScale) {
                out << "# scale " << halfScale << Qt::endl;
                std::unique_ptr<ScratchDatabase> database;
                if (!location.isEmpty())
                    database = std::make_unique<ScratchDatabase>(location);
                return runFigures(dataFolder, halfScale, database ? database->location() : QString(), loadSeconds,
                                  filters);
            };
            const QList<BenchFigure> figures = half(scale);
            const QList<BenchFigure> larger = half(10 * scale);
            out << "# growth for 10 x data" << Qt::endl;
            printGrowth(figures, larger);
        }
    } catch (const std::exception &error) {
        QTextStream(stderr) << "kobaru-bench: " << QString::fromStdString(error.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
