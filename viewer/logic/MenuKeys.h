#pragma once

#include <QList>
#include <QString>

namespace phone {

// Which row of a menu window the keys mark. Rows are given by what the
// keys need: whether a row can be marked (a separator or an unreadable row
// cannot) and its name.
namespace menu_keys {

struct KeyRow {
    bool markable = false;
    QString name;
};

// The next markable row after from (forward) or before it; from may be -1
// (nothing marked). -1 when there is none.
qsizetype nextMarkable(const QList<KeyRow> &rows, qsizetype from, bool forward);

// The next markable row after from whose name begins with the typed text,
// ignoring letter case and wrapping round to the top; -1 when none does.
qsizetype nextStartingWith(const QList<KeyRow> &rows, qsizetype from, const QString &typed);

} // namespace menu_keys

} // namespace phone
