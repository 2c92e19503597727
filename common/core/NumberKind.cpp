#include "common/core/NumberKind.h"

#include <QFileInfo>
#include <QRegularExpression>

ClassifiedNumber classifyNumber(const QString &number)
{
    static const QRegularExpression bareMail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (number.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return {NumberKind::Mail, number.mid(7)};
    if (number.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || number.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)
        || number.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return {NumberKind::Web, number};
    if (bareMail.match(number).hasMatch())
        return {NumberKind::Mail, number};
    const QFileInfo file(number);
    if (file.isAbsolute() && file.exists())
        return {NumberKind::File, number};
    return {NumberKind::Telephone, number};
}
