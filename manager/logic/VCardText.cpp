#include "manager/logic/VCardText.h"

#include "common/core/Cp932.h"
#include "common/core/Program.h"

#include <QStringDecoder>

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

QByteArray decodeQuotedPrintable(const QByteArray &value, int line)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != '=') {
            out.append(value.at(i));
            continue;
        }
        const int high = i + 1 < value.size() ? hexDigit(value.at(i + 1)) : -1;
        const int low = i + 2 < value.size() ? hexDigit(value.at(i + 2)) : -1;
        if (high < 0 || low < 0)
            throw VCardError(line, "bad quoted-printable escape");
        out.append(char(high * 16 + low));
        i += 2;
    }
    return out;
}

bool isQuotedPrintable(const ContentLine &line)
{
    return line.hasParameter("ENCODING", "QUOTED-PRINTABLE") || line.hasType("QUOTED-PRINTABLE");
}

// Splits "NAME;PARAM=a,b;X:value" at the first colon outside quotes.
ContentLine parseContentLine(const QByteArray &logical, int lineNumber)
{
    ContentLine line;
    line.line = lineNumber;
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < logical.size(); ++i) {
        const char c = logical.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        throw VCardError(lineNumber, "not a content line");
    line.value = logical.mid(colon + 1);
    const QList<QByteArray> head = logical.left(colon).split(';');
    QByteArray name = head.first().trimmed().toUpper();
    // A group prefix ("item1.EMAIL") names no property of its own.
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);
    if (name.isEmpty())
        throw VCardError(lineNumber, "a content line without a name");
    line.name = name;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray parameter = head.at(i).trimmed();
        if (parameter.isEmpty())
            continue;
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0)
            line.parameters.append({QByteArrayLiteral("TYPE"), parameter.toUpper()});
        else
            line.parameters.append({parameter.left(equals).trimmed().toUpper(), parameter.mid(equals + 1).trimmed()});
    }
    return line;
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
LineEncoding encodingOf(const QByteArray &head)
{
    const QList<QByteArray> parts = head.toUpper().split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QByteArray parameter = parts.at(i).trimmed();
        if (parameter.startsWith("ENCODING="))
            parameter = parameter.mid(9);
        if (parameter == "QUOTED-PRINTABLE")
            return LineEncoding::QuotedPrintable;
        if (parameter == "BASE64" || parameter == "B")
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

// Calls line for each line of the file without its end: CR LF, LF and a
// lone CR each end one.
template <typename Function>
void forEachPhysicalLine(const QByteArray &file, Function line)
{
    qsizetype start = 0;
    const qsizetype size = file.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = file.at(i);
        if (c != '\n' && c != '\r')
            continue;
        line(QByteArrayView(file).sliced(start, i - start));
        if (c == '\r' && i + 1 < size && file.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        line(QByteArrayView(file).sliced(start));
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

QList<QByteArray> ContentLine::parameter(const QByteArray &parameterName) const
{
    QList<QByteArray> values;
    for (const auto &[key, given] : parameters) {
        if (key != parameterName)
            continue;
        for (QByteArray part : given.split(',')) {
            part = part.trimmed();
            if (part.startsWith('"') && part.endsWith('"') && part.size() >= 2)
                part = part.mid(1, part.size() - 2);
            else if (part.startsWith('"'))
                part = part.mid(1);
            else if (part.endsWith('"'))
                part.chop(1);
            values.append(part.toUpper());
        }
    }
    return values;
}

bool ContentLine::hasParameter(const QByteArray &parameterName, const QByteArray &wanted) const
{
    // As parameter() reads the values, without making the list: asked for
    // every number of every card.
    for (const auto &[key, given] : parameters) {
        if (key != parameterName)
            continue;
        const QByteArrayView values(given);
        for (qsizetype start = 0; start <= values.size();) {
            qsizetype end = values.indexOf(',', start);
            if (end < 0)
                end = values.size();
            QByteArrayView part = values.sliced(start, end - start).trimmed();
            if (part.startsWith('"'))
                part = part.sliced(1);
            if (part.endsWith('"'))
                part.chop(1);
            if (part.compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
            start = end + 1;
        }
    }
    return false;
}

bool ContentLine::hasType(const QByteArray &type) const
{
    return hasParameter("TYPE", type);
}

QString ContentLine::text() const
{
    const QByteArray bytes = isQuotedPrintable(*this) ? decodeQuotedPrintable(value, line) : value;
    const QList<QByteArray> charset = parameter("CHARSET");
    QString decoded;
    if (!charset.isEmpty()
        && (charset.first() == "SHIFT_JIS" || charset.first() == "SHIFT-JIS" || charset.first() == "CP932"
            || charset.first() == "WINDOWS-31J")) {
        decoded = cp932::decode(bytes);
    } else {
        if (!charset.isEmpty() && charset.first() != "UTF-8")
            throw VCardError(line, "an unknown character set");
        QStringDecoder utf8(QStringDecoder::Utf8);
        decoded = utf8(bytes);
        if (utf8.hasError())
            throw VCardError(line, "a value that is not UTF-8");
    }
    // A quoted-printable "=00": no column keeps text past a NUL whole.
    if (decoded.contains(QChar(u'\0')))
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
    QByteArray logical;
    int logicalStart = 0;
    // What the current logical line's name and parameters say, known once
    // its colon has been read: looked at once a line, so that a value of
    // many soft line breaks is read in one pass.
    bool headRead = false;
    bool quotedPrintable = false;
    bool base64 = false;
    bool softBreak = false;
    HeadColon headColon;
    const auto finish = [&] {
        // The stores would cut a text at a NUL, or refuse it: the file is
        // refused instead, without repeating what the line holds.
        if (logical.contains('\0'))
            throw VCardError(logicalStart, "a NUL character");
        if (!logical.trimmed().isEmpty())
            take(parseContentLine(logical, logicalStart));
        // Its buffer is kept for the next line.
        logical.resize(0);
        headRead = quotedPrintable = base64 = softBreak = false;
        headColon.restart();
    };
    const auto readHead = [&] {
        const qsizetype colon = headColon.find(logical);
        if (colon < 0)
            return;
        headRead = true;
        const LineEncoding encoding = encodingOf(logical.left(colon));
        quotedPrintable = encoding == LineEncoding::QuotedPrintable;
        base64 = encoding == LineEncoding::Base64;
    };
    int number = 0;
    forEachPhysicalLine(file, [&](QByteArrayView text) {
        ++number;
        if (softBreak) {
            // A quoted-printable value went on after "=" at the line's end.
            logical.chop(1);
            logical += text;
        } else if (!text.isEmpty() && (text.at(0) == ' ' || text.at(0) == '\t') && !logical.isEmpty()) {
            logical += text.sliced(1);
        } else if (base64 && isBase64Continuation(text)) {
            // vCard 2.1 writers differ: some indent a base64 value's further
            // lines, some do not.
            logical += text.trimmed();
        } else {
            finish();
            logical.append(text);
            logicalStart = number;
        }
        if (!headRead)
            readHead();
        softBreak = quotedPrintable && logical.endsWith('=');
    });
    finish();
}

QString unescapeText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == u'n' || next == u'N')
            out += LineSeparator;
        else
            out += next;
    }
    return out;
}

QStringList structuredComponents(const QString &value)
{
    QStringList components;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
        } else if (c == u';') {
            components << unescapeText(current);
            current.clear();
        } else {
            current += c;
        }
    }
    components << unescapeText(current);
    return components;
}

} // namespace vorla::vcard
