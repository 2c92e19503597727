#include "common/core/UnicodeLike.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace {

// A pattern is compiled once per statement (SQLite keeps it as auxiliary
// data of its argument) so that a search over many rows folds it only once.
struct CompiledPattern {
    QString folded;
    QChar escape;
    // "%text%" without other pattern characters: a plain substring search.
    bool isContains = false;
    QString needle;
    // The same needle in lower-case ASCII bytes, for ASCII rows.
    bool needleIsAscii = false;
    QByteArray asciiNeedle;
};

bool isAscii(const unsigned char *bytes, int length)
{
    for (int i = 0; i < length; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool asciiContains(const unsigned char *text, int length, const QByteArray &needle)
{
    const int n = int(needle.size());
    if (n == 0)
        return true;
    for (int start = 0; start + n <= length; ++start) {
        int i = 0;
        while (i < n && asciiLower(char(text[start + i])) == needle.at(i))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

CompiledPattern compile(const QString &pattern, QChar escape)
{
    CompiledPattern compiled;
    compiled.folded = pattern.toCaseFolded();
    compiled.escape = escape;
    const QString &p = compiled.folded;
    if (escape.isNull() && p.size() >= 2 && p.startsWith(u'%') && p.endsWith(u'%')) {
        const QString inner = p.mid(1, p.size() - 2);
        if (!inner.contains(u'%') && !inner.contains(u'_')) {
            compiled.isContains = true;
            compiled.needle = inner;
            compiled.needleIsAscii = true;
            for (QChar c : inner)
                if (c.unicode() >= 0x80)
                    compiled.needleIsAscii = false;
            if (compiled.needleIsAscii)
                compiled.asciiNeedle = inner.toLatin1();
        }
    }
    return compiled;
}

// Wildcard match on case-folded text: "%" any run, "_" one character. The
// match runs on code points, so "_" takes a character outside the Basic
// Multilingual Plane (𠮷) whole, as SQLite's own LIKE does.
bool matchFolded(const QString &folded, const QString &foldedPattern, QChar escapeChar)
{
    const QList<uint> text = folded.toUcs4();
    const QList<uint> pattern = foldedPattern.toUcs4();
    const bool hasEscape = !escapeChar.isNull();
    const uint escape = escapeChar.unicode();
    qsizetype t = 0, p = 0;
    qsizetype starPattern = -1, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const uint pc = pattern.at(p);
            if (hasEscape && pc == escape) {
                // An escape at the end of the pattern matches nothing.
                if (p + 1 >= pattern.size())
                    return false;
                if (text.at(t) == pattern.at(p + 1)) {
                    t += 1;
                    p += 2;
                    continue;
                }
            } else if (pc == U'%') {
                starPattern = p++;
                starText = t;
                continue;
            } else if (pc == U'_' || pc == text.at(t)) {
                ++t;
                ++p;
                continue;
            }
        }
        if (starPattern < 0)
            return false;
        p = starPattern + 1;
        t = ++starText;
    }
    while (p < pattern.size() && pattern.at(p) == U'%')
        ++p;
    return p == pattern.size();
}

void destroyPattern(void *pattern)
{
    delete static_cast<CompiledPattern *>(pattern);
}

QString textOf(sqlite3_value *value)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(value));
}

// like(pattern, text [, escape]) as SQLite calls it for "text LIKE pattern".
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(context);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString escapeText = textOf(argv[2]);
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText.at(0).toCaseFolded();
    }

    auto *compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(context, 0));
    if (!compiled || compiled->escape != escape) {
        auto fresh = std::make_unique<CompiledPattern>(compile(textOf(argv[0]), escape));
        compiled = fresh.get();
        sqlite3_set_auxdata(context, 0, fresh.release(), destroyPattern);
        // SQLite may have destroyed it at once when it cannot keep it.
        compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(context, 0));
        if (!compiled) {
            const CompiledPattern local = compile(textOf(argv[0]), escape);
            sqlite3_result_int(context,
                               matchFolded(textOf(argv[1]).toCaseFolded(), local.folded, escape));
            return;
        }
    }

    if (compiled->isContains) {
        const auto *bytes = sqlite3_value_text(argv[1]);
        const int length = sqlite3_value_bytes(argv[1]);
        if (compiled->needleIsAscii && isAscii(bytes, length)) {
            sqlite3_result_int(context, asciiContains(bytes, length, compiled->asciiNeedle));
            return;
        }
        sqlite3_result_int(context, textOf(argv[1]).toCaseFolded().contains(compiled->needle));
        return;
    }
    sqlite3_result_int(context,
                       matchFolded(textOf(argv[1]).toCaseFolded(), compiled->folded, escape));
}

} // namespace

bool matchesLikePattern(const QString &text, const QString &pattern, QChar escape)
{
    return matchFolded(text.toCaseFolded(), pattern.toCaseFolded(),
                       escape.isNull() ? escape : escape.toCaseFolded());
}

bool installUnicodeLike(QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(connection, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr)
               == SQLITE_OK
        && sqlite3_create_function(connection, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr)
               == SQLITE_OK;
}
