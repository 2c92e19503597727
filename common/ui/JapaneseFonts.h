#pragma once

#include <QFont>
#include <QString>

// The windows ask for "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" by name; these map
// them to the Japanese gothic fonts installed here. Call once at start-up.
void installJapaneseFontSubstitutions();

inline const QString GothicFamily = QStringLiteral("ＭＳ ゴシック");
inline const QString ProportionalGothicFamily = QStringLiteral("ＭＳ Ｐゴシック");

QFont gothicFont(int pointSize, bool bold = false);
QFont proportionalGothicFont(int pointSize, bool bold = false);
