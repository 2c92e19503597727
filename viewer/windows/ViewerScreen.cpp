#include "viewer/windows/ViewerScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace phone {

namespace {
QRect fixedScreen;
}

QRect viewerScreen(const QWidget *near)
{
    if (!fixedScreen.isEmpty())
        return fixedScreen;
    const QScreen *screen = near ? near->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void setViewerScreenForTesting(const QRect &screen)
{
    fixedScreen = screen;
}

} // namespace phone
