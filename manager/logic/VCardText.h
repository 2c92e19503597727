#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace vorla {

// The text rules of vCard files (RFC 6350, and RFC 2426 and the 2.1 text
// that phones still write): content lines, escaping, folding.
namespace vcard {

// A file the reader cannot read; line is the first line (from 1) of the
// content line or card at fault.
class VCardError : public std::runtime_error {
public:
    VCardError(int line, const std::string &what) : std::runtime_error(what), m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};

// A value escaped for a text property: backslash, comma and semicolon get a
// backslash, a line break (CR LF, LF or CR) becomes "\n".
QString escapeText(const QString &text);
// The components of a structured value (N, ORG), each escaped, joined by ";".
QString structuredValue(const QStringList &components);

// Appends "name:value" as UTF-8 with CR LF, folded so that no line passes
// 75 octets; a fold never splits a character's bytes.
void appendContentLine(QByteArray &out, const QByteArray &nameAndParameters, const QString &value);

// One content line as read: its name in upper case, its parameters and raw
// value bytes, and the file's line it starts on. A line that is one line of
// the file keeps the file's own bytes (shared, not copied); an unfolded one
// keeps its joined bytes.
class ContentLine {
public:
    ContentLine() = default;
    // The line of bytes up to end whose name ends at nameEnd (where its
    // parameters begin, each after a ";") and whose value begins after the
    // colon at colon.
    ContentLine(QByteArray upperName, const QByteArray &bytes, qsizetype nameEnd, qsizetype colon, qsizetype end,
                int lineNumber);

    QByteArray name;
    int line = 0;

    QByteArrayView value() const { return QByteArrayView(m_bytes).sliced(m_colon + 1, m_end - m_colon - 1); }
    // The values of a parameter (named in upper case), split at commas,
    // unquoted and in upper case; a 2.1 parameter without "=" is a TYPE
    // value.
    QList<QByteArray> parameter(const QByteArray &parameterName) const;
    // Whether one of those values is wanted, in any case.
    bool hasParameter(QByteArrayView parameterName, QByteArrayView wanted) const;
    bool hasType(QByteArrayView type) const;
    // Which of types (at most 32) the TYPE values name: bit i for types[i].
    quint32 typesAmong(std::initializer_list<QByteArrayView> types) const;
    // The value as text: quoted-printable decoded when the line says so, in
    // its CHARSET (UTF-8 unless given; SHIFT_JIS is code page 932).
    QString text() const;

private:
    // From the ";" after the name to the colon.
    QByteArrayView parameters() const;

    QByteArray m_bytes;
    qsizetype m_nameEnd = 0;
    qsizetype m_colon = 0;
    qsizetype m_end = 0;
};

// The content lines of a file of UTF-8 (or code page 932) bytes, unfolded,
// quoted-printable soft line breaks joined and a base64 value's further
// lines joined whether or not they are indented; CR LF, LF and CR each end
// a line. Linear in the file's size. Throws VCardError for a line that is
// not "name:value".
QList<ContentLine> readContentLines(const QByteArray &file);
// The same, each line handed to take as it is read.
void forEachContentLine(const QByteArray &file, const std::function<void(ContentLine &&line)> &take);

// A text value without its escapes ("\n" becomes CR LF).
QString unescapeText(const QString &value);
// A structured value's components, split at unescaped ";" and unescaped;
// the first most of them.
QStringList structuredComponents(const QString &value, qsizetype most = std::numeric_limits<qsizetype>::max());

} // namespace vcard

} // namespace vorla
