#pragma once

#include <QString>

namespace vorla {

// The texts of the Edit menu, of its steps and of its boxes, as the users
// read them.
namespace UndoTexts {

inline const QString MenuEdit = QStringLiteral("編集(&E)");
inline const QString MenuUndo = QStringLiteral("元に戻す(&U)");
inline const QString MenuRedo = QStringLiteral("やり直し(&R)");
// Between an item's own text and the name of its step.
inline const QString StepGap = QStringLiteral(": ");

// The names of the steps: the kind, a blank, and the item's name or the
// number of items ("N 件").
inline const QString StepCreate = QStringLiteral("作成");
inline const QString StepChange = QStringLiteral("変更");
inline const QString StepRename = QStringLiteral("名前の変更");
inline const QString StepMove = QStringLiteral("移動");
inline const QString StepSort = QStringLiteral("並べ替え");
inline const QString StepDelete = QStringLiteral("削除");
inline const QString StepImport = QStringLiteral("取込");
inline const QString StepCleanup = QStringLiteral("登録ﾐｽﾃﾞｰﾀの削除");
inline const QString CountSuffix = QStringLiteral(" 件");

inline const QString UndoRefused = QStringLiteral("他の場所で変更されたため、元に戻せません。");
inline const QString UndoRefusedTitle = QStringLiteral("元に戻す");
inline const QString RedoRefused = QStringLiteral("他の場所で変更されたため、やり直せません。");
inline const QString RedoRefusedTitle = QStringLiteral("やり直し");

} // namespace UndoTexts

} // namespace vorla
