#include "common/ldap/Ldif.h"

namespace {

constexpr qsizetype FoldColumn = 76;

bool isSafeString(const QByteArray &value)
{
    if (value.isEmpty())
        return true;
    const char first = value.front();
    if (first == ' ' || first == ':' || first == '<' || value.back() == ' ')
        return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte == '\n' || byte == '\r' || byte >= 128)
            return false;
    }
    return true;
}

void appendFolded(QByteArray &out, const QByteArray &line)
{
    out += line.left(FoldColumn);
    for (qsizetype at = FoldColumn; at < line.size(); at += FoldColumn - 1) {
        out += "\n ";
        out += line.mid(at, FoldColumn - 1);
    }
    out += '\n';
}

void appendLine(QByteArray &out, const QByteArray &name, const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    if (isSafeString(bytes))
        appendFolded(out, name + ": " + bytes);
    else
        appendFolded(out, name + ":: " + bytes.toBase64());
}

} // namespace

QByteArray makeLdif(const QString &base, const WantedEntries &wanted)
{
    QByteArray out = "version: 1\n";
    QHash<QString, QString> dns;
    for (const LdapEntry &entry : wanted.entries) {
        const QString parent = entry.parentRdn.isEmpty() ? base : dns.value(entry.parentRdn);
        const QString dn = entry.rdn + QLatin1Char(',') + parent;
        if (entry.group)
            dns.insert(entry.rdn, dn);
        out += '\n';
        appendLine(out, "dn", dn);
        for (const auto &[name, values] : addedAttributes(entry))
            for (const QString &value : values)
                appendLine(out, name, value);
    }
    return out;
}
