#include "manager/logic/PhoneListCsv.h"

#include "common/core/Cp932.h"

namespace vorla {

void PhoneListCsv::appendField(QByteArray &out, const QString &field)
{
    out.append('"');
    const qsizetype size = field.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = field.at(i);
        if (c.unicode() < 0x80) {
            if (c == u'"')
                out.append('"');
            out.append(char(c.unicode()));
            continue;
        }
        char32_t code = c.unicode();
        qsizetype width = 1;
        if (c.isHighSurrogate() && i + 1 < size && field.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, field.at(i + 1));
            width = 2;
        }
        auto found = m_encoded.constFind(code);
        if (found == m_encoded.constEnd())
            found = m_encoded.insert(code, cp932::encode(field.mid(i, width)));
        out.append(*found);
        i += width - 1;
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
