#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// kobaru-bench prints one line per figure:
//   NAME ours_ms=… limit_ms=… ratio=…
// where the limit is the same work done by the shortest direct route (bare
// SQLite, bare widgets) in the same run.
struct BenchFigure {
    BenchFigure() = default;
    BenchFigure(QString figureName, double ours, double limit, QString figureNote = QString())
        : name(std::move(figureName)), oursMs(ours), limitMs(limit), note(std::move(figureNote))
    {
    }

    QString name;
    double oursMs = 0;
    double limitMs = 0;
    // Counts printed after the ratio ("refused=0 lost=0"), where a figure
    // has more to say than two times.
    QString note;
};

struct BenchContext {
    // A directory of 5,000 groups and 100,000 members, made once and reused.
    QString databasePath;
    // A scratch folder for copies and output files.
    QString workFolder;
    // The same directory on a PostgreSQL server (--location URI), or empty:
    // the server's figures then compare it with bare libpq.
    QString location;
};

using BenchFunction = std::function<QList<BenchFigure>(const BenchContext &)>;

// Registers a group of figures; each bench source file registers its own
// with a static BenchRegistration.
struct BenchRegistration {
    BenchRegistration(const char *name, BenchFunction function);
};

// Milliseconds of the best of several runs of work (the least disturbed one).
double bestOfMs(int runs, const std::function<void()> &work);
