#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Places and sizes are given in twips, 1440 to the inch, converted at the
// screen's logical DPI.
namespace twips {

inline constexpr int PerInch = 1440;

int toPixelsX(int twips);
int toPixelsY(int twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);

QRect toPixels(int left, int top, int width, int height);
QSize toPixels(int width, int height);

// Replaces the screen's DPI (tests use a fixed one); 0 returns to the screen's.
void setDpiForTesting(double dotsPerInch);

} // namespace twips
