#include "tools/commands/Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Drawing the printed lists needs Qt's GUI application; the offscreen
    // platform gives one without a display. The other commands need none.
    std::unique_ptr<QCoreApplication> application;
    if (argc > 1 && std::strcmp(argv[1], "print") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("kobaru"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KOBARU_VERSION));
    return kobaru::runCommandLine(QCoreApplication::arguments());
}
