#include "bench/BenchRegistry.h"

#include <limits>

namespace {

QList<RegisteredBench> &registry()
{
    static QList<RegisteredBench> benches;
    return benches;
}

} // namespace

BenchRegistration::BenchRegistration(const char *name, BenchFunction function)
{
    registry().append(RegisteredBench{QString::fromUtf8(name), std::move(function)});
}

const QList<RegisteredBench> &registeredBenches()
{
    return registry();
}

double bestOfMs(int runs, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < std::max(runs, 1); ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}
