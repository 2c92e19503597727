#include "common/ui/DesktopShellOpener.h"
#include "common/ui/JapaneseDesktop.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/ui/WidgetMessageService.h"
#include "manager/windows/frmMain.h"
#include "manager/windows/frmMainTexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    installJapaneseDesktop();
    WidgetMessageService messages;
    installMessageService(&messages);
    DesktopShellOpener opener;
    installShellOpener(&opener);
    program().applicationTitle = vorla::frmMainTexts::ApplicationTitle;

    vorla::frmMain window(vorla::commandLinePath(application.arguments()));
    window.show();
    const int result = application.exec();
    installShellOpener(nullptr);
    installMessageService(nullptr);
    return result;
}
