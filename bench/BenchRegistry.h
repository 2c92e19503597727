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
