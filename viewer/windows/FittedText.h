#pragma once

#include <QString>

class QFontMetrics;

namespace phone {

// The text as it fits a column of width pixels: itself when it fits, else cut
// at the right with "…". Only a prefix of a long text is measured, so a
// text of a million characters costs no more than one that just overflows.
QString fittedText(const QFontMetrics &metrics, const QString &text, int width);

} // namespace phone
