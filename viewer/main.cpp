#include "JapaneseDesktop.h"
#include "MessageService.h"
#include "Program.h"
#include "ViewerTexts.h"
#include "WidgetMessageService.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Qt cannot place top-level windows on Wayland, and the menu windows
    // must stand beside each other: run through XWayland there unless the
    // user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication application(argc, argv);
    installJapaneseDesktop();
    WidgetMessageService messages;
    installMessageService(&messages);
    program().applicationTitle = texts::ApplicationTitle;

    frmMain window;
    window.startUp();
    window.show();
    return application.exec();
}
