#pragma once

#include <QString>

// Every text the core library shows through the message service, for both
// programs.
namespace CoreTexts {

// ShowDatabaseError: two lines joined by LineSeparator.
inline const QString DatabaseErrorFirst = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。");
inline const QString DatabaseErrorSecond = QStringLiteral("排他ﾛｯｸがされている可能性があります。");
inline const QString DatabaseErrorTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ");

// The box for a directory file that is damaged, in place of the one above
// (the manager's and the viewer's alike): two lines joined by LineSeparator.
inline const QString DatabaseDamagedFirst = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙが壊れています。");
inline const QString DatabaseDamagedSecond = QStringLiteral("ﾊﾞｯｸｱｯﾌﾟから戻すか、管理者に連絡してください。");
inline const QString DatabaseDamagedTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ");

// A login on a server that may not read the directory (its role lacks the
// viewers' grants), in both programs: two lines joined by LineSeparator,
// under DatabaseErrorTitle.
inline const QString DatabaseDeniedFirst = QStringLiteral("このﾃﾞｰﾀﾍﾞｰｽを読む権限がありません。");
inline const QString DatabaseDeniedSecond = QStringLiteral("管理者に連絡してください。");

// A further line of the manager's database error box for each login that
// holds what a write on a server waited for: "NAME が使用中です", followed,
// as far as the writer may read them, by "（ADDRESS、HH:MM から）".
inline const QString LockHolderLine = QStringLiteral("%1 が使用中です");
inline const QString LockHolderDetails = QStringLiteral("（%1）");
inline const QString LockHolderSince = QStringLiteral("%1 から");
inline const QString LockHolderSeparator = QStringLiteral("、");

// A server location with a password in it: two lines joined by
// LineSeparator, under DatabaseErrorTitle.
inline const QString PasswordInLocationFirst = QStringLiteral("接続先にﾊﾟｽﾜｰﾄﾞは書けません。");
inline const QString PasswordInLocationSecond = QStringLiteral("ﾊﾟｽﾜｰﾄﾞはﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ(.pgpass)に置いてください。");

// A server location without Qt's PostgreSQL driver installed: two lines
// joined by LineSeparator, under DatabaseErrorTitle.
inline const QString ServerDriverMissingFirst = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰに接続できません。");
inline const QString ServerDriverMissingSecond = QStringLiteral("libqt6sql6-psql をｲﾝｽﾄｰﾙしてください。");
// A server that gave no answer within the deadline, under
// DatabaseErrorTitle, in both programs.
inline const QString ServerNotAnswering = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰが応答しません。");

// ReadSettings, under the application's title.
inline const QString SettingsFileMissing = QStringLiteral("Phone.ini ファイルが見つかりませんでした");

// A memo written over one that changed after the window read it: two lines
// joined by LineSeparator, under the application's title.
inline const QString MemoChangedElsewhereFirst = QStringLiteral("このﾒﾓは開いた後に他の場所で変更されました。");
inline const QString MemoChangedElsewhereSecond = QStringLiteral("上書きしますか？");

} // namespace CoreTexts
