#include "tools/commands/Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's start-up notes that are no concern of a command's user: without
// XDG_RUNTIME_DIR (cron, su, a service) Qt makes its own runtime folder and
// says so on every start. Everything else Qt says goes on as before.
void quietStartUp(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char *argv[])
{
    qtHandler = qInstallMessageHandler(quietStartUp);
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
