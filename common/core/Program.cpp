#include "common/core/Program.h"

#include <QFileInfo>

Program &program()
{
    static Program instance;
    return instance;
}

bool isDatabaseOpen()
{
    const QString &path = program().databasePath;
    return !path.isEmpty() && QFileInfo(path).isFile();
}
