#include "manager/logic/PhoneListCsv.h"

#include "common/core/Cp932.h"

namespace vorla {

PhoneListCsv::PhoneListCsv() : m_bmp(0x10000) {}

const PhoneListCsv::Encoded &PhoneListCsv::encodedAt(char16_t code)
{
    Encoded &entry = m_bmp[code];
    if (entry.size == 0) {
        const QByteArray bytes = cp932::encode(QString(QChar(code)));
        // One character is never more than two bytes; "?" stands for one
        // that the code page cannot hold.
        if (bytes.isEmpty() || bytes.size() > 2) {
            entry.size = 1;
            entry.bytes[0] = '?';
        } else {
            entry.size = std::uint8_t(bytes.size());
            entry.bytes[0] = bytes.at(0);
            entry.bytes[1] = bytes.size() > 1 ? bytes.at(1) : '\0';
        }
    }
    return entry;
}

const QByteArray &PhoneListCsv::encodedOutsideBmp(char32_t code)
{
    auto found = m_outsideBmp.constFind(code);
    if (found == m_outsideBmp.constEnd()) {
        const char32_t text[] = {code};
        found = m_outsideBmp.insert(code, cp932::encode(QString::fromUcs4(text, 1)));
    }
    return *found;
}

void PhoneListCsv::appendField(QByteArray &out, QStringView field)
{
    out.append('"');
    const qsizetype size = field.size();
    const QChar *characters = field.data();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = characters[i];
        if (c.unicode() < 0x80) {
            if (c == u'"')
                out.append('"');
            out.append(char(c.unicode()));
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < size && characters[i + 1].isLowSurrogate()) {
            out.append(encodedOutsideBmp(QChar::surrogateToUcs4(c, characters[i + 1])));
            ++i;
            continue;
        }
        const Encoded &encoded = encodedAt(c.unicode());
        out.append(encoded.bytes.data(), encoded.size);
    }
    out.append('"');
}

void PhoneListCsv::appendLine(QByteArray &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendField(out, fields.at(i));
    }
    out.append("\r\n");
}

QByteArray PhoneListCsv::line(const QStringList &fields)
{
    QByteArray out;
    appendLine(out, fields);
    return out;
}

} // namespace vorla
