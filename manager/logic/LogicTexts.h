#pragma once

#include <QString>
#include <QStringList>

namespace vorla {

// Every text the manager's logic writes where a user reads it.
namespace LogicTexts {

// The header lines of the phone lists' group list and member list, in the
// CSV files and on the printed pages.
inline const QStringList GroupListHeader = {QStringLiteral("名前"), QStringLiteral("電話番号"),
                                            QStringLiteral("FAX番号")};
inline const QStringList MemberListHeader = {QStringLiteral("名前"), QStringLiteral("番号")};

// The mark that a search hit with a memo carries in the memo column.
inline const QString MemoMark = QStringLiteral("ﾒﾓ");

} // namespace LogicTexts

} // namespace vorla
