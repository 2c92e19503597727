#pragma once

#include <QString>

namespace vorla {

// Every text the sort dialog shows.
namespace frmSortTexts {

inline const QString Caption = QStringLiteral("並べ替え画面");
inline const QString ParentGroupDesign = QStringLiteral("Label1");
inline const QString Moves[2] = {QStringLiteral("↑"), QStringLiteral("↓")};
inline const QString Buttons[3] = {QStringLiteral("更新"), QStringLiteral("OK"), QStringLiteral("閉じる")};
inline const QString UpdateFailed = QStringLiteral("Error");
// What a screen reader calls the list: what it holds.
inline const QString MembersListName = QStringLiteral("ﾒﾝﾊﾞｰ");
inline const QString GroupsListName = QStringLiteral("ｸﾞﾙｰﾌﾟ");

} // namespace frmSortTexts

} // namespace vorla
