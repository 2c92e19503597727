#include "viewer/logic/MenuKeys.h"

namespace phone::menu_keys {

int nextMarkable(const QList<KeyRow> &rows, int from, bool forward)
{
    const int count = int(rows.size());
    for (int i = forward ? from + 1 : (from < 0 ? count - 1 : from - 1); i >= 0 && i < count; i += forward ? 1 : -1)
        if (rows.at(i).markable)
            return i;
    return -1;
}

int nextStartingWith(const QList<KeyRow> &rows, int from, const QString &typed)
{
    const int count = int(rows.size());
    if (typed.isEmpty() || count == 0)
        return -1;
    const QString folded = typed.toCaseFolded();
    for (int step = 1; step <= count; ++step) {
        const int i = ((from < 0 ? -1 : from) + step) % count;
        const KeyRow &row = rows.at(i);
        if (row.markable && row.name.toCaseFolded().startsWith(folded))
            return i;
    }
    return -1;
}

} // namespace phone::menu_keys
