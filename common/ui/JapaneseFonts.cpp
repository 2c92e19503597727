#include "common/ui/JapaneseFonts.h"

#include <QStringList>

void installJapaneseFontSubstitutions()
{
    QFont::insertSubstitutions(GothicFamily, {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                                              QStringLiteral("Noto Sans Mono CJK JP"),
                                              QStringLiteral("VL Gothic"), QStringLiteral("Takao Gothic")});
    QFont::insertSubstitutions(ProportionalGothicFamily,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                QStringLiteral("Takao PGothic"), QStringLiteral("IPAGothic")});
}

namespace {

QFont fontOf(const QString &family, int pointSize, bool bold)
{
    QFont font(family, pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QFont gothicFont(int pointSize, bool bold)
{
    return fontOf(GothicFamily, pointSize, bold);
}

QFont proportionalGothicFont(int pointSize, bool bold)
{
    return fontOf(ProportionalGothicFamily, pointSize, bold);
}
