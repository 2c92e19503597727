#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// kobaru-bench prints one line per figure:
//   NAME ours_ms=… limit_ms=… ratio=… [peak_mib=… limit_peak_mib=…]
// where the limit is the same work done by the shortest direct route (bare
// SQLite, bare widgets) in the same run, and the peaks are the resident
// memory of one run of each in a process of its own.
struct BenchFigure {
    BenchFigure() = default;
    BenchFigure(QString figureName, double ours = 0, double limit = 0, QString figureNote = QString())
        : name(std::move(figureName)), oursMs(ours), limitMs(limit), note(std::move(figureNote))
    {}

    QString name;
    double oursMs = 0;
    // Negative where the figure has no limit (the load figures): its line
    // then gives the note alone after the name.
    double limitMs = 0;
    // Counts printed after the ratio ("refused=0 lost=0"), where a figure
    // has more to say than two times.
    QString note;
    // Negative where memory is not measured.
    double oursPeakMib = -1;
    double limitPeakMib = -1;
};

struct BenchContext {
    // A directory of 5,000 groups and 100,000 members times scale, made once
    // and reused.
    QString databasePath;
    // A scratch folder for copies and output files.
    QString workFolder;
    // Every size of every figure is multiplied by it.
    int scale = 1;

    int scaled(int size) const { return size * scale; }
    // A copy of the directory of this name in the scratch folder, made anew,
    // for a figure that changes it.
    QString freshCopy(const QString &name) const;
    // The same directory on a PostgreSQL server (--location URI), or empty:
    // the server's figures then compare it with bare libpq.
    QString location;
    // How long the load figures run, in seconds (--load-seconds).
    int loadSeconds = 60;
    // Whether the run prints the figure of this name: a group whose figures
    // take long skips those it would not print.
    std::function<bool(const QString &)> wants = [](const QString &) { return true; };
};

using BenchFunction = std::function<QList<BenchFigure>(const BenchContext &)>;

// Registers a group of figures; each bench source file registers its own
// with a static BenchRegistration.
struct BenchRegistration {
    BenchRegistration(const char *name, BenchFunction function);
};

// Work whose peak memory is measured: kobaru-bench runs it alone in a child
// process ("kobaru-bench --peak-of NAME ARGUMENT...") that reports its peak
// resident memory. Each bench source registers its own with a static
// PeakRegistration.
using PeakFunction = std::function<void(const QStringList &arguments)>;
struct PeakRegistration {
    PeakRegistration(const char *name, PeakFunction function);
};

struct sqlite3;

// SQLite's quick check on a bare connection, as the limit of the manager's
// opening runs it; throws unless the file is sound.
void runBareQuickCheck(sqlite3 *database);
// The full check of a sound file, as the limits of the whole-directory
// operations (export, print, cleanup) run it: SQLite's quick check, then
// each of the directory's two indexes read in order against its table,
// count and sum of hashes, in one read transaction; throws unless the file
// is sound.
void runBareIntegrityCheck(sqlite3 *database);

// The directory at from copied to the new location to as `kobaru copy`
// copies it, with a whole-directory command's answer deadline.
void copyAsKobaruCopies(const QString &from, const QString &to);

// Milliseconds of the best of several runs of work (the least disturbed one).
double bestOfMs(int runs, const std::function<void()> &work);

// The peak resident memory in MiB of the registered work run once in a
// child process with these arguments; throws when the child fails.
double peakMibOf(const QString &name, const QStringList &arguments);
