#include "common/core/NumberSearch.h"

#include <QStringList>

#include <sqlite3.h>

namespace number_search {
namespace {

// U+3000 ideographic space, U+FF0D full-width hyphen-minus, U+2010 hyphen,
// U+2212 minus sign, U+30FC katakana long-vowel mark, and ASCII and
// full-width brackets.
const QString Separators = QStringLiteral(" \u3000-\uFF0D\u2010\u2212\u30FC()\uFF08\uFF09");

constexpr char16_t FullWidthZero = u'\uFF10';

// comparable_number(text): NULL stays NULL; any other value is read as text.
void comparableNumberFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    thread_local std::string comparable;
    comparable.clear();
    appendComparableUtf8(text, length, comparable);
    sqlite3_result_text(context, comparable.data(), int(comparable.size()), SQLITE_TRANSIENT);
}

} // namespace

QString comparableKey(const QString &key)
{
    QString comparable;
    comparable.reserve(key.size());
    for (const QChar c : key) {
        if (Separators.contains(c))
            continue;
        if (c.unicode() >= FullWidthZero && c.unicode() <= FullWidthZero + 9)
            comparable += QChar(u'0' + (c.unicode() - FullWidthZero));
        else
            comparable += c;
    }
    return comparable;
}

void appendComparableUtf8(const char *text, qsizetype length, std::string &out)
{
    // The separators in UTF-8: four ASCII bytes and three-byte sequences led
    // by E2 (U+2010 80 90, U+2212 88 92), E3 (U+3000 80 80, U+30FC 83 BC)
    // and EF BC (U+FF08 88, U+FF09 89, U+FF0D 8D, the digits U+FF10..FF19
    // 90..99). Every other byte is copied as it stands.
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    out.reserve(out.size() + std::size_t(length));
    qsizetype i = 0;
    while (i < length) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            if (c != ' ' && c != '-' && c != '(' && c != ')')
                out.push_back(char(c));
            ++i;
            continue;
        }
        if (i + 2 < length) {
            const unsigned char b = bytes[i + 1];
            const unsigned char d = bytes[i + 2];
            if ((c == 0xE2 && ((b == 0x80 && d == 0x90) || (b == 0x88 && d == 0x92)))
                || (c == 0xE3 && ((b == 0x80 && d == 0x80) || (b == 0x83 && d == 0xBC)))
                || (c == 0xEF && b == 0xBC && (d == 0x88 || d == 0x89 || d == 0x8D))) {
                i += 3;
                continue;
            }
            if (c == 0xEF && b == 0xBC && d >= 0x90 && d <= 0x99) {
                out.push_back(char('0' + (d - 0x90)));
                i += 3;
                continue;
            }
        }
        out.push_back(char(c));
        ++i;
    }
}

QString comparableColumn(const QString &column)
{
    // Every replaced character is a constant of this file, never input.
    QString expression = column;
    for (const QChar c : Separators)
        expression = QStringLiteral("REPLACE(%1,'%2','')").arg(expression, c);
    for (int digit = 0; digit <= 9; ++digit)
        expression = QStringLiteral("REPLACE(%1,'%2','%3')")
                         .arg(expression, QChar(char16_t(FullWidthZero + digit)), QString::number(digit));
    return expression;
}

bool installComparableNumber(sqlite3 *connection)
{
    return connection
           && sqlite3_create_function(connection, ComparableNumberFunction, 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                      comparableNumberFunction, nullptr, nullptr)
                  == SQLITE_OK;
}

QString serverFunctionStatement()
{
    // A text of ASCII alone (as many characters as bytes) needs only its
    // four ASCII separators dropped, which takes a quarter of the time of
    // the whole chain of REPLACEs; translate() is slower than both. Not
    // STRICT: PostgreSQL inlines a strict function only when its body is
    // strict, which a CASE is not, and a NULL gives NULL all the same. Every
    // character is a constant of this file.
    QString ascii = QStringLiteral("$1");
    for (const QChar c : Separators)
        if (c.unicode() < 0x80)
            ascii = QStringLiteral("replace(%1,'%2','')").arg(ascii, c);
    return QStringLiteral("CREATE FUNCTION %1(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE "
                          "AS $$SELECT CASE WHEN octet_length($1) = char_length($1) THEN %2 ELSE %3 END$$")
        .arg(QLatin1String(ComparableNumberFunction), ascii, comparableColumn(QStringLiteral("$1")));
}

} // namespace number_search
