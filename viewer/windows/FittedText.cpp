#include "viewer/windows/FittedText.h"

#include <QFontMetrics>

#include <algorithm>

namespace phone {

QString fittedText(const QFontMetrics &metrics, const QString &text, int width)
{
    // A character is at least a pixel wide (marks that combine with the one
    // before aside), so this many already overflow the column.
    const qsizetype enough = 2 * qsizetype(std::max(width, 0)) + 2;
    if (text.size() <= enough)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return metrics.elidedText(text.left(enough), Qt::ElideRight, width);
}

} // namespace phone
