#include "JapaneseDesktop.h"
#include "MessageService.h"
#include "Program.h"
#include "WidgetMessageService.h"
#include "frmMain.h"
#include "frmMainTexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    installJapaneseDesktop();
    WidgetMessageService messages;
    installMessageService(&messages);
    program().applicationTitle = frmMainTexts::ApplicationTitle;

    frmMain window(commandLinePath(application.arguments()));
    window.show();
    const int result = application.exec();
    installMessageService(nullptr);
    return result;
}
