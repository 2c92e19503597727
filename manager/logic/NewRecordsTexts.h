#pragma once

#include <QString>

namespace vorla {

// Every text the making of new groups and members shows.
namespace NewRecordsTexts {

inline const QString GroupFailedText = QStringLiteral("グループ登録に失敗しました");
inline const QString MemberFailedPrefix = QStringLiteral("メンバー ");
inline const QString MemberFailedSuffix = QStringLiteral(" の登録に失敗しました");

} // namespace NewRecordsTexts

} // namespace vorla
