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
// More than one item selected: one question for all of them,
// DeleteSelectedPrefix + N + DeleteSelectedSuffix, then DeleteConfirm.
inline const QString DeleteSelectedTitle = QStringLiteral("削除確認");
inline const QString DeleteSelectedPrefix = QStringLiteral("選択した ");
inline const QString DeleteSelectedSuffix = QStringLiteral(" 件を削除します。");

} // namespace ListCommandsTexts

} // namespace vorla
