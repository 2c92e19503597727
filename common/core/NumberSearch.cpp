#include "common/core/NumberSearch.h"

#include <QStringList>

namespace number_search {
namespace {

// U+3000 ideographic space, U+FF0D full-width hyphen-minus, U+2010 hyphen,
// U+2212 minus sign, U+30FC katakana long-vowel mark, and ASCII and
// full-width brackets.
const QString Separators = QStringLiteral(" \u3000-\uFF0D\u2010\u2212\u30FC()\uFF08\uFF09");

constexpr char16_t FullWidthZero = u'\uFF10';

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

} // namespace number_search
