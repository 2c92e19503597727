#pragma once

#include <QString>

namespace phone {

// The texts the viewer shows, one namespace per window.
namespace texts {

inline const QString ApplicationTitle = QStringLiteral("Kobaru ver.1.0.2");

namespace main {
inline const QString Browse = QStringLiteral("番号一覧");
inline const QString Blank = QStringLiteral("      ");
inline const QString Find = QStringLiteral("検索(&F)");
inline const QString Tool = QStringLiteral("ﾂｰﾙ(&T)");
inline const QString ChooseDatabase = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ設定(&D)");
inline const QString FindNumber = QStringLiteral("番号検索(&N)");
inline const QString Help = QStringLiteral("ﾍﾙﾌﾟ(&H)");
inline const QString Contents = QStringLiteral("目次(&C)");
inline const QString Version = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)");
inline const QString VersionTitle = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報");
inline const QString HelpFile = QStringLiteral("Phone.hlp");
} // namespace main

namespace errors {
inline const QString DatabaseFirst = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。");
inline const QString DatabaseSecond = QStringLiteral("排他的ﾛｯｸをかけられている可能性があります。");
inline const QString DatabaseTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ");
inline const QString MemberUnreadable = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けません。");
} // namespace errors

namespace menu {
inline const QString Separator = QStringLiteral("-");
inline const QString PhoneDesign = QStringLiteral("TEL:");
inline const QString FaxDesign = QStringLiteral("FAX:");
// What a screen reader says of a row's memo picture (blue, yellow, red) and
// of the scroll markers.
inline const QString MemoRecent = QStringLiteral("ﾒﾓ（3日以内）");
inline const QString MemoThisWeek = QStringLiteral("ﾒﾓ（7日以内）");
inline const QString MemoOlder = QStringLiteral("ﾒﾓ（7日以上前）");
inline const QString UpperMarker = QStringLiteral("上へｽｸﾛｰﾙ");
inline const QString LowerMarker = QStringLiteral("下へｽｸﾛｰﾙ");
} // namespace menu

namespace memo {
inline const QString Caption = QStringLiteral("メモ");
inline const QString Written = QStringLiteral("記入日時:");
inline const QString Update = QStringLiteral("更新");
inline const QString Ok = QStringLiteral("OK");
inline const QString Close = QStringLiteral("閉じる");
inline const QString SaveFailed = QStringLiteral("データの変更に失敗しました");
// The fields' names for a screen reader.
inline const QString NameField = QStringLiteral("名前");
inline const QString NumberField = QStringLiteral("番号");
inline const QString WrittenField = QStringLiteral("記入日時");
inline const QString MemoField = QStringLiteral("ﾒﾓ");
} // namespace memo

namespace find {
inline const QString Caption = QStringLiteral("ﾒﾝﾊﾞｰ検索画面");
inline const QString NumberCaption = QStringLiteral("番号検索画面");
inline const QString ShowInMenus = QStringLiteral("ﾒﾆｭｰで表示");
inline const QString Prompt = QStringLiteral("検索キーを入力して下さい。検索はあいまい検索で実行します。");
inline const QString Key = QStringLiteral("検索ｷｰ：");
inline const QString Search = QStringLiteral("検索");
inline const QString Close = QStringLiteral("閉じる");
inline const QString GroupHeading = QStringLiteral("ｸﾞﾙｰﾌﾟ");
inline const QString NameHeading = QStringLiteral("名前");
inline const QString NumberHeading = QStringLiteral("番号");
inline const QString MemoMark = QStringLiteral("ﾒﾓ");
} // namespace find

namespace source {
inline const QString Caption = QStringLiteral("ファイル選択");
inline const QString Pattern = QStringLiteral("*.mdb");
inline const QString SaveFailed = QStringLiteral("設定ファイル Phone.ini を保存できませんでした。");
inline const QString NameNotStorable = QStringLiteral("選んだﾌｧｲﾙ名は Phone.ini に保存できません。");
inline const QString SaveFailedSecond = QStringLiteral("選んだﾃﾞｰﾀﾍﾞｰｽは今回の実行中だけ使います。");
inline const QString SaveFailedTitle = QStringLiteral("設定保存エラー");
} // namespace source

} // namespace texts

} // namespace phone
