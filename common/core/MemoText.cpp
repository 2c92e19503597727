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

qsizetype memoLength(QStringView columnText)
{
    qsizetype length = columnText.size();
    for (qsizetype i = 0; i + 1 < columnText.size(); ++i)
        if (columnText.at(i).isHighSurrogate() && columnText.at(i + 1).isLowSurrogate()) {
            --length;
            ++i;
        }
    return length;
}
