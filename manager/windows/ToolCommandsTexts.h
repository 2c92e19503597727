#pragma once

#include "common/core/Program.h"

#include <QString>

namespace vorla {

// Every text the Tools commands and the import of dropped files show.
namespace ToolCommandsTexts {

inline const QString FavoritesQuestion = QStringLiteral("Internet Explorer のお気に入りを取込みます。(ver.4 以上)")
                                         + LineSeparator + QStringLiteral("よろしいですか？");
inline const QString FavoritesQuestionTitle = QStringLiteral("Internet Explorerお気に入り取込み確認画面");
inline const QString FavoritesNotFound = QStringLiteral("お気に入りが見つかりませんでした。") + LineSeparator;
inline const QString FavoritesNotFoundTitle = QStringLiteral("お気に入り 検査結果");
inline const QString ImportingFavorites = QStringLiteral("ただいま、お気に入りを取込み中です");
inline const QString FavoritesGroupName = QStringLiteral("お気に入り");
inline const QString FavoritesDone = QStringLiteral("お気に入り取込みが終了しました。") + LineSeparator;
inline const QString FavoritesDoneTitle = QStringLiteral("お気に入り取込み終了画面");
inline const QString ImportingFiles = QStringLiteral("ただいまファイルを登録中です");
inline const QString CleanupQuestion =
    QStringLiteral("登録ミスデータを削除します。") + LineSeparator + QStringLiteral("よろしいですか？");
inline const QString CleanupQuestionTitle = QStringLiteral("登録ミスデータ削除確認画面");
inline const QString Cleaning = QStringLiteral("ただいま、登録ミスデータを削除中です");
inline const QString CleanupDone = QStringLiteral("登録ミスデータの削除が終了しました。") + LineSeparator;
inline const QString CleanupDoneTitle = QStringLiteral("登録ミスデータ削除終了画面");

} // namespace ToolCommandsTexts

} // namespace vorla
