#include "manager/logic/VCardText.h"

#include "common/core/Cp932.h"
#include "common/core/Program.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

namespace vorla::vcard {

namespace {

constexpr int FoldOctets = 75;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(QByteArrayView value, int line)
{
    QByteArray out(value.size(), Qt::Uninitialized);
    char *to = out.data();
    const char *from = value.data();
    const char *const end = from + value.size();
    while (from < end) {
        if (*from != '=') {
            *to++ = *from++;
            continue;
        }
        const int high = from + 1 < end ? hexDigit(from[1]) : -1;
        const int low = from + 2 < end ? hexDigit(from[2]) : -1;
        if (high < 0 || low < 0)
            throw VCardError(line, "bad quoted-printable escape");
        *to++ = char(high * 16 + low);
        from += 3;
    }
    out.truncate(to - out.constData());
    return out;
}

// The names and parameter names cards use most, in upper case: a line's
// name is one of these, shared, rather than a copy of its own.
const QByteArray KnownNames[] = {
    QByteArrayLiteral("BEGIN"),
    QByteArrayLiteral("END"),
    QByteArrayLiteral("VERSION"),
    QByteArrayLiteral("N"),
    QByteArrayLiteral("FN"),
    QByteArrayLiteral("TEL"),
    QByteArrayLiteral("EMAIL"),
    QByteArrayLiteral("URL"),
    QByteArrayLiteral("ADR"),
    QByteArrayLiteral("LABEL"),
    QByteArrayLiteral("NOTE"),
    QByteArrayLiteral("REV"),
    QByteArrayLiteral("ORG"),
    QByteArrayLiteral("TITLE"),
    QByteArrayLiteral("ROLE"),
    QByteArrayLiteral("CATEGORIES"),
    QByteArrayLiteral("NICKNAME"),
    QByteArrayLiteral("BDAY"),
    QByteArrayLiteral("UID"),
    QByteArrayLiteral("PRODID"),
    QByteArrayLiteral("KIND"),
    QByteArrayLiteral("PHOTO"),
    QByteArrayLiteral("SOUND"),
    QByteArrayLiteral("X-GN"),
    QByteArrayLiteral("X-PHONETIC-LAST-NAME"),
    QByteArrayLiteral("X-PHONETIC-MIDDLE-NAME"),
    QByteArrayLiteral("X-PHONETIC-FIRST-NAME"),
};

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The blanks QByteArray::trimmed takes away.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The scans below run over the few bytes of a name or a parameter, many
// times a line: they are plain loops rather than calls into the library.
QByteArrayView trimmedView(QByteArrayView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

// The place of the first c in text from from on, or text's size.
qsizetype placeOf(QByteArrayView text, char c, qsizetype from = 0)
{
    while (from < text.size() && text.at(from) != c)
        ++from;
    return from;
}

// Whether a and b are the same but for the case of ASCII letters, as names,
// parameters and their values are compared.
bool sameLetters(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upperAscii(a.at(i)) != upperAscii(b.at(i)))
            return false;
    return true;
}

// A line's name in upper case (ASCII letters only, as QByteArray::toUpper).
QByteArray upperName(QByteArrayView written)
{
    for (const QByteArray &known : KnownNames)
        if (sameLetters(written, known))
            return known;
    return written.toByteArray().toUpper();
}

// Calls visit(key, value) for each parameter of "NAME;A=x;B" between the
// name and the colon (parameters, from the ";" after the name), both
// trimmed; a 2.1 parameter without "=" is a TYPE value. Stops at the first
// visit that returns true, and says whether one did.
template <typename Visit>
bool visitParameters(QByteArrayView parameters, Visit visit)
{
    qsizetype start = 0;
    while (start < parameters.size()) {
        const qsizetype end = placeOf(parameters, ';', start);
        const QByteArrayView parameter = trimmedView(parameters.sliced(start, end - start));
        start = end + 1;
        if (parameter.isEmpty())
            continue;
        const qsizetype equals = placeOf(parameter, '=');
        if (equals == parameter.size()
                ? visit(QByteArrayView("TYPE"), parameter)
                : visit(trimmedView(parameter.first(equals)), trimmedView(parameter.sliced(equals + 1))))
            return true;
    }
    return false;
}

// Calls visit(value) for each value of a parameter, split at commas,
// trimmed and without its quotes; stops at the first visit that returns
// true, and says whether one did.
template <typename Visit>
bool visitValues(QByteArrayView values, Visit visit)
{
    for (qsizetype start = 0; start <= values.size();) {
        const qsizetype end = placeOf(values, ',', start);
        QByteArrayView value = trimmedView(values.sliced(start, end - start));
        if (value.startsWith('"'))
            value = value.sliced(1);
        if (value.endsWith('"'))
            value.chop(1);
        if (visit(value))
            return true;
        start = end + 1;
    }
    return false;
}

// Whether one of the values is wanted, in any case.
bool holdsValue(QByteArrayView values, QByteArrayView wanted)
{
    return visitValues(values, [wanted](QByteArrayView value) { return sameLetters(value, wanted); });
}

// Finds the colon that ends a content line's name and parameters, outside
// quotes, reading on from where it stopped the last time, so that a line
// folded many times before its colon is still read once.
class HeadColon {
public:
    // The colon's place in logical, or -1 while it has not come yet.
    qsizetype find(QByteArrayView logical)
    {
        for (; m_next < logical.size(); ++m_next) {
            const char c = logical.at(m_next);
            if (c == '"')
                m_quoted = !m_quoted;
            else if (c == ':' && !m_quoted)
                return m_next;
        }
        return -1;
    }
    void restart() { *this = HeadColon(); }

private:
    qsizetype m_next = 0;
    bool m_quoted = false;
};

enum class LineEncoding { Plain, QuotedPrintable, Base64 };

// What "NAME;ENCODING=…" (or 2.1's bare "QUOTED-PRINTABLE", "BASE64")
// says of the value.
LineEncoding encodingOf(QByteArrayView head)
{
    qsizetype start = placeOf(head, ';') + 1;
    while (start <= head.size()) {
        const qsizetype end = placeOf(head, ';', start);
        QByteArrayView parameter = trimmedView(head.sliced(start, end - start));
        start = end + 1;
        if (parameter.size() >= 9 && sameLetters(parameter.first(9), "ENCODING="))
            parameter = parameter.sliced(9);
        if (sameLetters(parameter, "QUOTED-PRINTABLE"))
            return LineEncoding::QuotedPrintable;
        if (sameLetters(parameter, "BASE64") || sameLetters(parameter, "B"))
            return LineEncoding::Base64;
    }
    return LineEncoding::Plain;
}

// A further line of a base64 value written without its indent: base64's
// letters only, so never a content line (which has a colon); a blank line
// ends the value.
bool isBase64Continuation(QByteArrayView text)
{
    bool letters = false;
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
            || c == '=')
            letters = true;
        else if (c != ' ' && c != '\t')
            return false;
    }
    return letters;
}

// Calls line(start, end) for each line of the file without its end: CR LF,
// LF and a lone CR each end one. Each kind of line end is searched for
// once, however the two alternate.
template <typename Function>
void forEachPhysicalLine(const QByteArray &file, Function line)
{
    const char *const bytes = file.constData();
    const qsizetype size = file.size();
    const auto next = [bytes, size](char c, qsizetype from) {
        const void *found = std::memchr(bytes + from, c, std::size_t(size - from));
        return found ? static_cast<const char *>(found) - bytes : size;
    };
    qsizetype nextLineFeed = -1;
    qsizetype nextReturn = -1;
    qsizetype start = 0;
    while (start < size) {
        if (nextLineFeed < start)
            nextLineFeed = next('\n', start);
        if (nextReturn < start)
            nextReturn = next('\r', start);
        const qsizetype end = std::min(nextLineFeed, nextReturn);
        line(start, end);
        if (end == size)
            break;
        start = end + 1;
        if (bytes[end] == '\r' && start < size && bytes[start] == '\n')
            ++start;
    }
}

} // namespace

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u',':
            out += QStringLiteral("\\,");
            break;
        case u';':
            out += QStringLiteral("\\;");
            break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("\\n");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString structuredValue(const QStringList &components)
{
    QStringList escaped;
    for (const QString &component : components)
        escaped << escapeText(component);
    return escaped.join(QLatin1Char(';'));
}

void appendContentLine(QByteArray &out, const QByteArray &nameAndParameters, const QString &value)
{
    const QByteArray line = nameAndParameters + ':' + value.toUtf8();
    qsizetype start = 0;
    int room = FoldOctets;
    while (line.size() - start > room) {
        qsizetype end = start + room;
        while (end > start && isContinuationByte(line.at(end)))
            --end;
        out.append(line.constData() + start, end - start);
        out.append("\r\n ");
        start = end;
        room = FoldOctets - 1; // after the leading space
    }
    out.append(line.constData() + start, line.size() - start);
    out.append("\r\n");
}

ContentLine::ContentLine(QByteArray upperName, const QByteArray &bytes, qsizetype nameEnd, qsizetype colon,
                         qsizetype end, int lineNumber)
    : name(std::move(upperName)), line(lineNumber), m_bytes(bytes), m_nameEnd(nameEnd), m_colon(colon), m_end(end)
{}

QByteArrayView ContentLine::parameters() const
{
    return QByteArrayView(m_bytes).sliced(m_nameEnd, m_colon - m_nameEnd);
}

QList<QByteArray> ContentLine::parameter(const QByteArray &parameterName) const
{
    QList<QByteArray> values;
    visitParameters(parameters(), [&](QByteArrayView key, QByteArrayView given) {
        if (sameLetters(key, parameterName))
            visitValues(given, [&values](QByteArrayView value) {
                values.append(value.toByteArray().toUpper());
                return false;
            });
        return false;
    });
    return values;
}

bool ContentLine::hasParameter(QByteArrayView parameterName, QByteArrayView wanted) const
{
    return visitParameters(parameters(), [&](QByteArrayView key, QByteArrayView values) {
        return sameLetters(key, parameterName) && holdsValue(values, wanted);
    });
}

bool ContentLine::hasType(QByteArrayView type) const
{
    return hasParameter("TYPE", type);
}

quint32 ContentLine::typesAmong(std::initializer_list<QByteArrayView> types) const
{
    quint32 named = 0;
    visitParameters(parameters(), [&](QByteArrayView key, QByteArrayView values) {
        if (sameLetters(key, "TYPE"))
            visitValues(values, [&](QByteArrayView value) {
                quint32 bit = 1;
                for (const QByteArrayView type : types) {
                    if (sameLetters(value, type))
                        named |= bit;
                    bit <<= 1;
                }
                return false;
            });
        return false;
    });
    return named;
}

QString ContentLine::text() const
{
    // What the parameters say of the value, read in one pass: whether it is
    // quoted-printable, and the first value of its CHARSET.
    bool quotedPrintable = false;
    std::optional<QByteArray> charset;
    visitParameters(parameters(), [&](QByteArrayView key, QByteArrayView values) {
        if (sameLetters(key, "ENCODING") || sameLetters(key, "TYPE"))
            quotedPrintable = quotedPrintable || holdsValue(values, "QUOTED-PRINTABLE");
        else if (!charset && sameLetters(key, "CHARSET"))
            visitValues(values, [&charset](QByteArrayView value) {
                charset = value.toByteArray().toUpper();
                return true;
            });
        return false;
    });
    QByteArray decodedBytes;
    QByteArrayView bytes = value();
    if (quotedPrintable) {
        decodedBytes = decodeQuotedPrintable(bytes, line);
        bytes = decodedBytes;
    }
    QString decoded;
    if (charset
        && (*charset == "SHIFT_JIS" || *charset == "SHIFT-JIS" || *charset == "CP932" || *charset == "WINDOWS-31J")) {
        decoded = cp932::decode(bytes.toByteArray());
    } else {
        if (charset && *charset != "UTF-8")
            throw VCardError(line, "an unknown character set");
        QStringDecoder utf8(QStringDecoder::Utf8);
        decoded = utf8(bytes);
        if (utf8.hasError())
            throw VCardError(line, "a value that is not UTF-8");
    }
    // A quoted-printable "=00": no column keeps text past a NUL whole. (The
    // reader refuses a file with a NUL byte before any line is read.)
    if (quotedPrintable && decodedBytes.contains('\0'))
        throw VCardError(line, "a NUL character");
    return decoded;
}

QList<ContentLine> readContentLines(const QByteArray &file)
{
    QList<ContentLine> lines;
    forEachContentLine(file, [&lines](ContentLine &&line) { lines.append(std::move(line)); });
    return lines;
}

void forEachContentLine(const QByteArray &file, const std::function<void(ContentLine &&line)> &take)
{
    // The logical line being read: while it is one line of the file, the
    // bytes file[start, end), shared with the file; once a further line
    // joins it, its own joined bytes.
    qsizetype start = 0;
    qsizetype end = 0;
    QByteArray joined;
    bool isJoined = false;
    int logicalStart = 0;
    const auto logical = [&]() -> QByteArrayView {
        return isJoined ? QByteArrayView(joined) : QByteArrayView(file).sliced(start, end - start);
    };
    const auto join = [&](QByteArrayView more, qsizetype drop) {
        if (!isJoined) {
            joined = QByteArray(file.constData() + start, end - start);
            isJoined = true;
        }
        joined.chop(drop);
        joined.append(more);
    };
    // What the current logical line's name and parameters say, known once
    // its colon has been read: looked at once a line, so that a value of
    // many soft line breaks is read in one pass.
    bool headRead = false;
    qsizetype colon = -1;
    bool quotedPrintable = false;
    bool base64 = false;
    bool softBreak = false;
    HeadColon headColon;
    // The stores would cut a text at a NUL, or refuse it: the file is
    // refused instead, at the logical line that holds the first NUL (each
    // byte of the file but the line ends is part of one), without repeating
    // what the line holds.
    const void *const nul = std::memchr(file.constData(), '\0', std::size_t(file.size()));
    const qsizetype firstNul = nul ? static_cast<const char *>(nul) - file.constData() : file.size();
    qsizetype physicalEnd = 0;
    const auto finish = [&] {
        const QByteArrayView text = logical();
        if (firstNul >= start && firstNul < physicalEnd)
            throw VCardError(logicalStart, "a NUL character");
        if (!trimmedView(text).isEmpty()) {
            // "NAME;PARAM=a,b;X:value", split at the first colon outside
            // quotes.
            if (colon <= 0)
                throw VCardError(logicalStart, "not a content line");
            const QByteArrayView head = text.first(colon);
            const qsizetype nameEnd = placeOf(head, ';');
            QByteArrayView name = trimmedView(head.first(nameEnd));
            // A group prefix ("item1.EMAIL") names no property of its own.
            for (qsizetype dot = name.size() - 1; dot >= 0; --dot)
                if (name.at(dot) == '.') {
                    name = name.sliced(dot + 1);
                    break;
                }
            if (name.isEmpty())
                throw VCardError(logicalStart, "a content line without a name");
            if (isJoined)
                take(ContentLine(upperName(name), joined, nameEnd, colon, joined.size(), logicalStart));
            else
                take(ContentLine(upperName(name), file, start + nameEnd, start + colon, end, logicalStart));
        }
        if (isJoined) {
            joined = QByteArray();
            isJoined = false;
        }
        headRead = quotedPrintable = base64 = softBreak = false;
        colon = -1;
        headColon.restart();
    };
    const auto readHead = [&] {
        colon = headColon.find(logical());
        if (colon < 0)
            return;
        headRead = true;
        const LineEncoding encoding = encodingOf(logical().first(colon));
        quotedPrintable = encoding == LineEncoding::QuotedPrintable;
        base64 = encoding == LineEncoding::Base64;
    };
    int number = 0;
    forEachPhysicalLine(file, [&](qsizetype lineStart, qsizetype lineEnd) {
        ++number;
        const QByteArrayView text = QByteArrayView(file).sliced(lineStart, lineEnd - lineStart);
        if (softBreak) {
            // A quoted-printable value went on after "=" at the line's end.
            join(text, 1);
        } else if (!text.isEmpty() && (text.at(0) == ' ' || text.at(0) == '\t') && !logical().isEmpty()) {
            join(text.sliced(1), 0);
        } else if (base64 && isBase64Continuation(text)) {
            // vCard 2.1 writers differ: some indent a base64 value's further
            // lines, some do not.
            join(trimmedView(text), 0);
        } else {
            finish();
            start = lineStart;
            end = lineEnd;
            logicalStart = number;
        }
        physicalEnd = lineEnd;
        if (!headRead)
            readHead();
        softBreak = quotedPrintable && logical().endsWith('=');
    });
    finish();
}

QString unescapeText(const QString &value)
{
    // Most values hold no escape: they are handed back, not copied.
    if (!value.contains(u'\\'))
        return value.isNull() ? QStringLiteral("") : value;
    QString out(value.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 >= value.size()) {
            *to++ = c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == u'n' || next == u'N') {
            // LineSeparator, CR LF, is no longer than the escape it ends.
            for (const QChar separator : LineSeparator)
                *to++ = separator;
        } else {
            *to++ = next;
        }
    }
    out.truncate(to - out.constData());
    return out;
}

QStringList structuredComponents(const QString &value, qsizetype most)
{
    QStringList components;
    components.reserve(std::min<qsizetype>(most, 5)); // as many as N has
    qsizetype start = 0;
    bool escaped = false;
    const auto take = [&](qsizetype end) {
        const QString component = value.mid(start, end - start);
        components << (escaped || component.isNull() ? unescapeText(component) : component);
        escaped = false;
        start = end + 1;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\') {
            escaped = true;
            ++i;
        } else if (c == u';') {
            take(i);
            if (components.size() == most)
                return components;
        }
    }
    take(value.size());
    return components;
}

} // namespace vorla::vcard
