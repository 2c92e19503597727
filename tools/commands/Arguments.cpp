#include "tools/commands/Commands.h"

namespace kobaru {

QString CommandArguments::onlyFile() const
{
    const QStringList arguments = positional();
    if (arguments.isEmpty() || arguments.first().isEmpty())
        throw UsageError(QStringLiteral("the file name is empty"));
    return arguments.first();
}

int CommandArguments::number(const QString &name, int fallback, int minimum, int maximum) const
{
    if (!m_parser.isSet(name))
        return fallback;
    const QString value = m_parser.value(name);
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < minimum || number > maximum)
        throw UsageError(QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(name)
                             .arg(minimum)
                             .arg(maximum)
                             .arg(value));
    return number;
}

std::optional<QString> CommandArguments::fileOption(const QString &name) const
{
    if (!m_parser.isSet(name))
        return std::nullopt;
    const QString value = m_parser.value(name);
    if (value.isEmpty())
        throw UsageError(QStringLiteral("--%1 needs a file name").arg(name));
    return value;
}

std::optional<QString> CommandArguments::textOption(const QString &name) const
{
    if (!m_parser.isSet(name))
        return std::nullopt;
    const QString value = m_parser.value(name);
    if (value.isEmpty())
        throw UsageError(QStringLiteral("--%1 needs a value").arg(name));
    return value;
}

QString CommandArguments::requiredFileOption(const QString &name) const
{
    const std::optional<QString> value = fileOption(name);
    if (!value)
        throw missing(name);
    return *value;
}

UsageError CommandArguments::missing(const QString &name) const
{
    return UsageError(QStringLiteral("missing --%1 %2").arg(name, m_valueNames.value(name)).trimmed());
}

QString CommandArguments::text(const QString &name, const QString &fallback) const
{
    return m_parser.isSet(name) ? m_parser.value(name) : fallback;
}

} // namespace kobaru
