#include "common/ui/DesktopSession.h"
#include "viewer/windows/HelpPages.h"
#include "common/core/Program.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Qt cannot place top-level windows on Wayland, and the menu windows
    // must stand beside each other: run through XWayland there unless the
    // user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication application(argc, argv);
    // The desktop matches the windows to the program's entry by this name on
    // Wayland and by WM_CLASS ("Phone", the program's file name) on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral("kobaru-phone"));
    const DesktopSession session;
    const HelpKey help(phone::helpPages());
    program().applicationTitle = phone::texts::ApplicationTitle;

    phone::frmMain window;
    window.startUp();
    window.show();
    return application.exec();
}
