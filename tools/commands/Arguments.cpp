#include "tools/commands/Commands.h"

namespace kobaru {

QString takeOnlyFile(QStringList arguments)
{
    if (arguments.size() != 1)
        throw UsageError(arguments.isEmpty() ? QStringLiteral("a file name is missing")
                                             : QStringLiteral("unexpected arguments: %1").arg(arguments.join(QLatin1Char(' '))));
    const QString file = arguments.first();
    if (file.isEmpty() || file.startsWith(QStringLiteral("--")))
        throw UsageError(QStringLiteral("not a file name: %1").arg(file));
    return file;
}

int takeNumberOption(QStringList &arguments, const QString &name, int fallback, int minimum, int maximum)
{
    const QString flag = QStringLiteral("--") + name;
    const QString prefix = flag + QLatin1Char('=');
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        if (arguments.at(i) == flag) {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("%1 needs a number").arg(flag));
            value = arguments.at(i + 1);
            arguments.remove(i, 2);
        } else if (arguments.at(i).startsWith(prefix)) {
            value = arguments.at(i).mid(prefix.size());
            arguments.remove(i);
        } else {
            continue;
        }
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < minimum || number > maximum)
            throw UsageError(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                                 .arg(flag).arg(minimum).arg(maximum).arg(value));
        return number;
    }
    return fallback;
}

} // namespace kobaru
