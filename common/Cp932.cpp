#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp932 {
namespace {

// Qt's ICU-backed "Shift_JIS" converter maps as Windows code page 932 does
// (0x8160 is U+FF5E, 0x8740 is U+2460), which plain Shift_JIS would not.
constexpr const char *EncodingName = "Shift_JIS";

// Bytes of one character in code page 932; characters it cannot hold are
// written as the single byte "?".
QByteArray encodeCharacter(QStringView character)
{
    QStringEncoder encoder(EncodingName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || bytes.isEmpty() || bytes == "\xFC\xFC"
        || (bytes == "?" && character != u"?"))
        return QByteArrayLiteral("?");
    return bytes;
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

template <typename Visit>
void forEachCharacter(const QString &text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = (text.at(i).isHighSurrogate() && i + 1 < text.size()
                                 && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        if (!visit(QStringView(text).mid(i, width), i))
            return;
        i += width;
    }
}

int characterByteLength(QStringView character)
{
    if (character.size() == 1 && character.at(0).unicode() < 0x80)
        return 1;
    return int(encodeCharacter(character).size());
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder(EncodingName);
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    forEachCharacter(text, [&](QStringView character, qsizetype) {
        if (character.size() == 1 && character.at(0).unicode() < 0x80)
            bytes.append(char(character.at(0).unicode()));
        else
            bytes.append(encodeCharacter(character));
        return true;
    });
    return bytes;
}

int byteLength(const QString &text)
{
    if (isAscii(text))
        return int(text.size());
    int length = 0;
    forEachCharacter(text, [&](QStringView character, qsizetype) {
        length += characterByteLength(character);
        return true;
    });
    return length;
}

QString cutToBytes(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return QString();
    int used = 0;
    qsizetype end = 0;
    forEachCharacter(text, [&](QStringView character, qsizetype position) {
        const int width = characterByteLength(character);
        if (used + width > maxBytes)
            return false;
        used += width;
        end = position + character.size();
        return true;
    });
    return text.left(end);
}

} // namespace cp932
