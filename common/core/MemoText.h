#pragma once

#include <QString>

// The memo column separates a memo's lines by CR LF, as the manager has
// always written them; a text box separates them by a line feed. Both
// programs' memo boxes convert through these two.
QString memoForBox(QString memo);
QString memoForColumn(QString text);
