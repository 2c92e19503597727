#pragma once

#include "bench/Bench.h"

#include <QList>
#include <QString>

// The figure groups that the bench sources registered, in registration order.
struct RegisteredBench {
    QString name;
    BenchFunction function;
};

const QList<RegisteredBench> &registeredBenches();

// The work of the given name whose peak memory is measured, or null.
const PeakFunction *registeredPeak(const QString &name);

// The peak resident memory of this process so far, in KiB (VmHWM).
qint64 ownPeakKib();
