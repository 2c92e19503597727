#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

// kobaru-bench prints one line per figure:
//   NAME ours_ms=… limit_ms=… ratio=…
// where the limit is the same work done by the shortest direct route (bare
// SQLite, bare widgets) in the same run.
struct BenchFigure {
    QString name;
    double oursMs = 0;
    double limitMs = 0;
};

struct BenchContext {
    // A directory of 5,000 groups and 100,000 members, made once and reused.
    QString databasePath;
    // A scratch folder for copies and output files.
    QString workFolder;
};

using BenchFunction = std::function<QList<BenchFigure>(const BenchContext &)>;

// Registers a group of figures; each bench source file registers its own
// with a static BenchRegistration.
struct BenchRegistration {
    BenchRegistration(const char *name, BenchFunction function);
};

// Milliseconds of the best of several runs of work (the least disturbed one).
double bestOfMs(int runs, const std::function<void()> &work);
