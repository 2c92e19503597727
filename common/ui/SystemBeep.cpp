#include "common/ui/SystemBeep.h"

#include <QApplication>

namespace {

std::function<void()> &replacedBeep()
{
    static std::function<void()> beep;
    return beep;
}

} // namespace

void systemBeep()
{
    if (replacedBeep())
        replacedBeep()();
    else
        QApplication::beep();
}

void setSystemBeepForTesting(std::function<void()> beep)
{
    replacedBeep() = std::move(beep);
}
