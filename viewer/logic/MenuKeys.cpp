#include "viewer/logic/MenuKeys.h"

namespace phone::menu_keys {

qsizetype nextMarkable(const QList<KeyRow> &rows, qsizetype from, bool forward)
{
    const qsizetype count = rows.size();
    for (qsizetype i = forward ? from + 1 : (from < 0 ? count - 1 : from - 1); i >= 0 && i < count;
         i += forward ? 1 : -1)
        if (rows.at(i).markable)
            return i;
    return -1;
}

qsizetype nextStartingWith(const QList<KeyRow> &rows, qsizetype from, const QString &typed)
{
    const qsizetype count = rows.size();
    if (typed.isEmpty() || count == 0)
        return -1;
    const QString folded = typed.toCaseFolded();
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype i = ((from < 0 ? -1 : from) + step) % count;
        const KeyRow &row = rows.at(i);
        if (row.markable && row.name.toCaseFolded().startsWith(folded))
            return i;
    }
    return -1;
}

} // namespace phone::menu_keys
