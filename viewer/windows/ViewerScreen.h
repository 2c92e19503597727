#pragma once

#include <QRect>

class QWidget;

namespace phone {

// The screen rectangle (in pixels) by which the viewer places its windows;
// tests fix it so that the placing rules give known results.
QRect viewerScreen(const QWidget *near = nullptr);
void setViewerScreenForTesting(const QRect &screen); // an empty rectangle restores the real one

} // namespace phone
