#include "common/core/MemoText.h"

#include "common/core/Program.h"

QString memoForBox(QString memo)
{
    return memo.replace(LineSeparator, QStringLiteral("\n"));
}

QString memoForColumn(QString text)
{
    return text.replace(QStringLiteral("\n"), LineSeparator);
}
