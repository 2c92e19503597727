#include "common/core/NumberKind.h"

#include <QRegularExpression>
#include <QUrl>

ClassifiedNumber classifyNumber(const QString &number)
{
    static const QRegularExpression bareMail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    // A path names a file whether or not the file is there on the machine
    // that asks (a directory is often exported far from the files its members
    // name): an absolute path, a drive's or a share's. No telephone number
    // starts so.
    static const QRegularExpression windowsPath(QStringLiteral("^([A-Za-z]:[\\\\/]|\\\\\\\\)"));
    if (number.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return {NumberKind::Mail, number.mid(7)};
    if (number.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || number.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)
        || number.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return {NumberKind::Web, number};
    if (bareMail.match(number).hasMatch())
        return {NumberKind::Mail, number};
    if (number.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        if (const QString path = QUrl(number).toLocalFile(); !path.isEmpty())
            return {NumberKind::File, path};
    if (number.startsWith(QLatin1Char('/')) || windowsPath.match(number).hasMatch())
        return {NumberKind::File, number};
    return {NumberKind::Telephone, number};
}

QString fileUrlOf(QString path)
{
    if (!path.startsWith(QLatin1Char('/'))) {
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!path.startsWith(QStringLiteral("//")))
            path.prepend(QLatin1Char('/'));
    }
    const QByteArray encoded = QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded);
    QString url;
    url.reserve(encoded.size());
    for (const char c : encoded) {
        if (c == ',')
            url += QStringLiteral("%2C");
        else if (c == ';')
            url += QStringLiteral("%3B");
        else if (c == '\\')
            url += QStringLiteral("%5C");
        else
            url += QLatin1Char(c);
    }
    return url;
}
