#pragma once

#include "common/core/Program.h"
#include "manager/windows/frmMakePhoneListMainTexts.h"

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
// A group or member that an import could not make, one box each, titled
// with the program's title.
inline const QString GroupFailedText = QStringLiteral("グループ登録に失敗しました");
inline const QString MemberFailedPrefix = QStringLiteral("メンバー ");
inline const QString MemberFailedSuffix = QStringLiteral(" の登録に失敗しました");

inline const QString VCardOutChooserCaption = QStringLiteral("vCard出力先を選択する");
inline const QString VCardInChooserCaption = QStringLiteral("vCard取込元を選択する");
inline const QString VCardPattern = QStringLiteral("*.vcf");
inline const QString VCardDefaultFileName = QStringLiteral("Kobaru.vcf");
inline const QString VCardOverwrite = QStringLiteral("ファイルが重複しています。上書しますか？");
inline const QString VCardOverwriteTitle = QStringLiteral("ファイル重複警告");
// A vCard file is refused where the export window refuses a list.
inline const QString &VCardTargetIsDatabase = frmMakePhoneListMainTexts::TargetIsDatabase;
inline const QString &VCardTargetRefusedTitle = frmMakePhoneListMainTexts::TargetRefusedTitle;
inline const QString VCardOutDone = QStringLiteral("vCardの出力が終了しました");
inline const QString VCardOutDoneTitle = QStringLiteral("vCard出力成功画面");
inline const QString VCardOutFailed = QStringLiteral("vCardの出力に失敗しました");
inline const QString VCardOutFailedTitle = QStringLiteral("vCard出力失敗画面");
// "n 行目", the file's line that could not be read.
inline QString vCardUnreadable(int line)
{
    return QStringLiteral("vCardﾌｧｲﾙの %1 行目が読めません。").arg(line);
}
inline const QString VCardInFailedTitle = QStringLiteral("vCard取込失敗画面");
inline QString vCardImported(int count)
{
    return QStringLiteral("%1 件取込みました。").arg(count);
}
inline const QString VCardInDoneTitle = QStringLiteral("vCard取込成功画面");
// Asked after the file is chosen, when a card names its organisation.
inline const QString VCardByOrganisationQuestion = QStringLiteral("所属(ORG)ごとにｸﾞﾙｰﾌﾟを作りますか？");
// Asked once before anything is written, when n cards are alike in name
// and number to members already in the group they go to.
inline QString vCardAlikeQuestion(int count)
{
    return QStringLiteral("既に同じﾒﾝﾊﾞｰが %1 件あります。").arg(count) + LineSeparator
           + QStringLiteral("重複するﾒﾝﾊﾞｰを取込みますか？");
}
inline const QString VCardInQuestionTitle = QStringLiteral("vCard取込確認画面");

} // namespace ToolCommandsTexts

} // namespace vorla
