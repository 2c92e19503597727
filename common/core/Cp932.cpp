#include "common/core/Cp932.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace cp932 {
namespace {

// Qt's ICU-backed "Shift_JIS" converter maps the two-byte and half-width
// characters as Windows code page 932 does (0x8160 is U+FF5E, 0x8740 is
// U+2460). Its single-byte control codes follow IBM's table instead (0x1A
// becomes U+001C), so bytes below 0x80 are mapped here, as Windows maps them:
// each to the same code point.
constexpr const char *EncodingName = "Shift_JIS";

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Decodes a run that holds no single byte below 0x80. The converter reports
// an undecodable byte as U+001A, which the run cannot otherwise produce.
QString decodeRun(const QByteArray &run)
{
    QStringDecoder decoder(EncodingName, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(run);
    text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

// The bytes of one character outside ASCII; a character that the code page
// cannot hold is written as "?", as Windows writes it.
// Characters that JIS-based input methods type where Windows has its own
// code points (WAVE DASH for FULLWIDTH TILDE, MINUS SIGN for FULLWIDTH
// HYPHEN-MINUS ...). Windows writes them as its near-equivalents instead of
// "?", and so does this module.
QByteArray windowsBestFit(QStringView character)
{
    if (character.size() != 1)
        return QByteArray();
    switch (character.at(0).unicode()) {
    case 0x301C: return QByteArrayLiteral("\x81\x60"); // 〜 as ～
    case 0x2016: return QByteArrayLiteral("\x81\x61"); // ‖ as ∥
    case 0x2212: return QByteArrayLiteral("\x81\x7C"); // − as －
    case 0x00A2: return QByteArrayLiteral("\x81\x91"); // ¢ as ￠
    case 0x00A3: return QByteArrayLiteral("\x81\x92"); // £ as ￡
    case 0x00AC: return QByteArrayLiteral("\x81\xCA"); // ¬ as ￢
    case 0x00A5: return QByteArrayLiteral("\x5C");      // ¥ as the yen sign of the code page
    case 0x203E: return QByteArrayLiteral("\x7E");      // ‾ as the overline of the code page
    default: return QByteArray();
    }
}

QByteArray encodeCharacter(QStringView character)
{
    // Keyed by code point: a text's characters are looked up one by one, and
    // a key that needs no allocation keeps that cheap.
    thread_local QHash<char32_t, QByteArray> known;
    const char32_t key = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                               : char32_t(character.at(0).unicode());
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    if (const QByteArray fitted = windowsBestFit(character); !fitted.isEmpty()) {
        known.insert(key, fitted);
        return fitted;
    }
    QStringEncoder encoder(EncodingName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(character);
    const bool substituted = encoder.hasError() || bytes.isEmpty() || bytes == "\xFC\xFC"
                          || bytes == "\x1A" || bytes == "\x7F" || bytes == "?";
    if (substituted)
        bytes = QByteArrayLiteral("?");
    known.insert(key, bytes);
    return bytes;
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Calls visit(character, position) for each character (a surrogate pair is
// one character) until visit returns false.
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
    if (character.size() != 1)
        return int(encodeCharacter(character).size());
    // The lengths of the characters of the Basic Multilingual Plane met so
    // far (0: not yet): sizing a menu measures every name.
    thread_local std::vector<unsigned char> lengths(0x10000);
    unsigned char &length = lengths[character.at(0).unicode()];
    if (length == 0)
        length = static_cast<unsigned char>(encodeCharacter(character).size());
    return length;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    QByteArray run;
    const auto flushRun = [&] {
        if (!run.isEmpty()) {
            text += decodeRun(run);
            run.clear();
        }
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte < 0x80) {
            flushRun();
            text += QChar(byte);
        } else if (isLeadByte(byte) && i + 1 < bytes.size()
                   && isTrailByte(static_cast<unsigned char>(bytes.at(i + 1)))) {
            run += bytes.at(i);
            run += bytes.at(++i);
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            run += bytes.at(i);
        } else {
            flushRun();
            text += QChar::ReplacementCharacter;
        }
    }
    flushRun();
    return text;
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
