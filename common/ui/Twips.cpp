#include "common/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace twips {
namespace {

double overriddenDpi = 0;

double dpiX()
{
    if (overriddenDpi > 0)
        return overriddenDpi;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    if (overriddenDpi > 0)
        return overriddenDpi;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int toPixelsX(int value)
{
    return int(std::lround(value * dpiX() / PerInch));
}

int toPixelsY(int value)
{
    return int(std::lround(value * dpiY() / PerInch));
}

int fromPixelsX(int pixels)
{
    return int(std::lround(pixels * PerInch / dpiX()));
}

int fromPixelsY(int pixels)
{
    return int(std::lround(pixels * PerInch / dpiY()));
}

QRect toPixels(int left, int top, int width, int height)
{
    return QRect(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

QSize toPixels(int width, int height)
{
    return QSize(toPixelsX(width), toPixelsY(height));
}

void setDpiForTesting(double dotsPerInch)
{
    overriddenDpi = dotsPerInch;
}

} // namespace twips
