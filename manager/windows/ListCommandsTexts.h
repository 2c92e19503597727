#pragma once

#include <QString>

namespace vorla {

// Every text the commands of the member list's pop-up menu show.
namespace ListCommandsTexts {

inline const QString DeleteGroupTitle = QStringLiteral("グループ削除確認");
inline const QString DeleteMemberTitle = QStringLiteral("メンバー削除確認");
inline const QString DeleteGroupPrefix = QStringLiteral("グループ ");
inline const QString DeleteMemberPrefix = QStringLiteral("メンバー ");
inline const QString DeleteQuestion = QStringLiteral(" を削除します。");
inline const QString DeleteConfirm = QStringLiteral("よろしいですか？");

} // namespace ListCommandsTexts

} // namespace vorla
