#include "common/core/Location.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <libpq-fe.h>

#include <memory>

bool isServerLocation(const QString &location)
{
    const QString text = location.trimmed();
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
           || text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

bool locationExists(const QString &location)
{
    if (location.isEmpty())
        return false;
    return isServerLocation(location) || QFileInfo(location).isFile();
}

namespace {

// The location up to its host part ("postgresql://user@host:port"), less a
// password: what a message about it may repeat. The rest (the database, the
// query) may hold anything, a password written another way included.
QString locationUpToHost(const QString &location)
{
    QString shown = shownLocation(location);
    const qsizetype scheme = shown.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return QString();
    static const QRegularExpression end(QStringLiteral("[/?#]"));
    const qsizetype cut = shown.indexOf(end, scheme + 3);
    if (cut >= 0)
        shown.truncate(cut);
    // A user's "name:..." that shownLocation left (no "@" after it).
    const qsizetype userEnd = shown.indexOf(u'@', scheme + 3);
    if (userEnd < 0 && shown.indexOf(u':', scheme + 3) >= 0 && shown.indexOf(u'[', scheme + 3) < 0)
        shown.truncate(shown.indexOf(u':', scheme + 3));
    return shown;
}

// libpq's reason without what it quotes of the location: a quoted piece is
// left out unless it is one sign of libpq's own ("=", "]").
QString reasonWithoutQuotes(const QString &reason)
{
    static const QRegularExpression quoted(QStringLiteral("\\s*\"([^\"]*)\"?"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = quoted.globalMatch(reason); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += reason.mid(from, match.capturedStart() - from);
        const QString inside = match.captured(1);
        if (inside.size() == 1 && !inside.at(0).isLetterOrNumber())
            out += match.captured(0);
        from = match.capturedEnd();
    }
    out += reason.mid(from);
    out = out.trimmed();
    while (out.endsWith(u':'))
        out.chop(1);
    return out.trimmed();
}

} // namespace

std::optional<ServerLocation> parseServerLocation(const QString &location, QString *error)
{
    char *message = nullptr;
    const QByteArray text = location.trimmed().toUtf8();
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(text.constData(), &message),
                                                                         &PQconninfoFree);
    if (!options) {
        if (error) {
            const QString reason = message ? reasonWithoutQuotes(QString::fromUtf8(message)) : QString();
            *error = QStringLiteral("the location %1 cannot be read%2")
                         .arg(locationUpToHost(location),
                              reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
        }
        PQfreemem(message);
        return std::nullopt;
    }
    ServerLocation parsed;
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("host"))
            parsed.host = value;
        else if (keyword == QLatin1String("port")) {
            bool ok = false;
            parsed.port = value.toInt(&ok);
            if (!ok) {
                if (error)
                    *error = QStringLiteral("the location %1 cannot be read (its port is not a number)")
                                 .arg(locationUpToHost(location));
                return std::nullopt;
            }
        } else if (keyword == QLatin1String("dbname"))
            parsed.databaseName = value;
        else if (keyword == QLatin1String("user"))
            parsed.user = value;
        else if (keyword == QLatin1String("password"))
            parsed.hasPassword = true;
        else
            parsed.options.append({keyword, value});
    }
    return parsed;
}

bool locationHasPassword(const QString &location)
{
    if (!isServerLocation(location))
        return false;
    if (const auto parsed = parseServerLocation(location))
        return parsed->hasPassword;
    // libpq cannot read it, so it will not connect; it is refused all the
    // same if it looks as if it held a password.
    return shownLocation(location) != location.trimmed();
}

QString shownLocation(const QString &location)
{
    if (!isServerLocation(location))
        return location;
    QString shown = location.trimmed();
    // "scheme://user:secret@" keeps the user; the password goes.
    static const QRegularExpression userPassword(QStringLiteral("^([A-Za-z]+://[^:@/?]*):[^@/?]*@"));
    shown.replace(userPassword, QStringLiteral("\\1@"));
    static const QRegularExpression passwordParameter(QStringLiteral("([?&])password=[^&]*(&|$)"),
                                                      QRegularExpression::CaseInsensitiveOption);
    for (;;) {
        const QRegularExpressionMatch match = passwordParameter.match(shown);
        if (!match.hasMatch())
            break;
        const bool more = !match.captured(2).isEmpty();
        shown.replace(match.capturedStart(), match.capturedLength(), more ? match.captured(1) : QString());
    }
    return shown;
}

QString serverLocationWithDatabase(const QString &location, const QString &databaseName)
{
    const auto parsed = parseServerLocation(location);
    if (!parsed)
        return QString();
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString uri = QStringLiteral("postgresql://");
    if (!parsed->user.isEmpty())
        uri += encoded(parsed->user) + u'@';
    uri += u'/' + encoded(databaseName);
    QStringList query;
    if (!parsed->host.isEmpty())
        query << QStringLiteral("host=") + encoded(parsed->host);
    if (parsed->port >= 0)
        query << QStringLiteral("port=%1").arg(parsed->port);
    for (const auto &option : parsed->options)
        query << option.first + u'=' + encoded(option.second);
    if (!query.isEmpty())
        uri += u'?' + query.join(u'&');
    return uri;
}
