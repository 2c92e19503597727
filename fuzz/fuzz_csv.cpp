// Fields of any text written as one line of the exported lists, read back
// by a separate CSV reader: the same number of fields, each what the code
// page holds of the field written, and nothing after the line's end.
#include "common/core/Cp932.h"
#include "manager/logic/PhoneListCsv.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <optional>

using namespace vorla;

namespace {

// One line of double-quoted, comma-separated fields ended by CR LF; a double
// quote inside a field is doubled. Nothing when the bytes are not one such line.
std::optional<QList<QByteArray>> readLine(const QByteArray &line)
{
    QList<QByteArray> fields;
    qsizetype at = 0;
    for (;;) {
        if (at >= line.size() || line.at(at) != '"')
            return std::nullopt;
        ++at;
        QByteArray field;
        for (;;) {
            if (at >= line.size())
                return std::nullopt;
            if (line.at(at) == '"') {
                if (at + 1 < line.size() && line.at(at + 1) == '"') {
                    field.append('"');
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            field.append(line.at(at++));
        }
        fields.append(field);
        if (at < line.size() && line.at(at) == ',') {
            ++at;
            continue;
        }
        if (line.mid(at) != "\r\n")
            return std::nullopt;
        return fields;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // UTF-8 text, or raw UTF-16 units that may hold lone surrogates.
    QString text;
    if (data[0] & 1)
        text = QString::fromUtf8(bytes);
    else
        text = QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    const QStringList fields = text.split(QChar(0x1F));

    PhoneListCsv csv;
    const QByteArray line = csv.line(fields);
    // The writer keeps what it learnt of each character; a second line of
    // the same fields must come out the same.
    if (csv.line(fields) != line)
        std::abort();
    const std::optional<QList<QByteArray>> read = readLine(line);
    if (!read || read->size() != fields.size())
        std::abort();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (read->at(i) != cp932::encode(fields.at(i)))
            std::abort();
    return 0;
}
