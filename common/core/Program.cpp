#include "common/core/Program.h"

#include "common/core/Location.h"

Program &program()
{
    static Program instance;
    return instance;
}

bool isDatabaseOpen()
{
    const QString &path = program().databasePath;
    return locationExists(path);
}
