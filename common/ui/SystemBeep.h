#pragma once

#include <functional>

// The system beep of both programs (QApplication::beep), through one seam so
// that a test counts the beeps instead of the desktop sounding them.
void systemBeep();
// Replaces the beep; an empty function gives QApplication::beep back.
void setSystemBeepForTesting(std::function<void()> beep);
