#include "tools/commands/Commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kobaru"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KOBARU_VERSION));
    return kobaru::runCommandLine(QCoreApplication::arguments());
}
