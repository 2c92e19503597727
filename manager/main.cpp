#include "common/ui/DesktopSession.h"
#include "manager/windows/HelpPages.h"
#include "common/core/Program.h"
#include "manager/windows/frmMain.h"
#include "manager/windows/frmMainTexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The desktop matches the windows to the program's entry by this name on
    // Wayland and by WM_CLASS ("Vorla", the program's file name) on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral("kobaru-vorla"));
    const DesktopSession session;
    const HelpKey help(vorla::helpPages());
    program().applicationTitle = vorla::frmMainTexts::ApplicationTitle;

    vorla::frmMain window(vorla::commandLinePath(application.arguments()));
    window.show();
    return application.exec();
}
