#pragma once

#include <QString>

namespace vorla {

// Every text the phone list export window shows.
namespace frmMakePhoneListMainTexts {

inline const QString Caption = QStringLiteral("内線電話帳ﾘｽﾄ作成画面");
inline const QString ListLabels[3] = {QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ"), QStringLiteral("ﾒﾝﾊﾞｰﾘｽﾄ"),
                                      QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ")};
inline const QString Reference = QStringLiteral("参照");
inline const QString SizeLabel = QStringLiteral("ﾌﾞﾛｯｸ（行列）ｻｲｽﾞの設定");
inline const QString Times = QStringLiteral("×");
inline const QString SizeNote = QStringLiteral("※ ﾌﾞﾛｯｸｻｲｽﾞは最大で 100×100 です");
inline const QString DefaultRows = QStringLiteral("20");
inline const QString DefaultColumns = QStringLiteral("4");
inline const QString NoBlockList = QStringLiteral("0");
inline const QString MakeList = QStringLiteral("ﾘｽﾄ作成");
inline const QString Close = QStringLiteral("閉じる");
inline const QString DefaultFileNames[3] = {QStringLiteral("GroupLt.CSV"), QStringLiteral("MemberLt.CSV"),
                                            QStringLiteral("BlockLt.CSV")};
inline const QString ChooserCaptions[3] = {QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ出力先を選択する"),
                                           QStringLiteral("ﾒﾝﾊﾞｰﾘｽﾄ出力先を選択する"),
                                           QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ出力先を選択する")};
inline const QString ChooserPattern = QStringLiteral("*.csv");

inline const QString FileNameMissing = QStringLiteral("ファイル名を入力して下さい");
inline const QString FileNameMissingTitle = QStringLiteral("ファイル出力警告");
inline const QString TargetIsDatabase = QStringLiteral("出力先にﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙは指定できません。");
inline const QString TargetsShareAFile = QStringLiteral("同じﾌｧｲﾙを二つのﾘｽﾄの出力先にはできません。");
inline const QString TargetRefusedTitle = QStringLiteral("ファイル出力警告");
inline const QString NoBlockListQuestion =
    QStringLiteral("ブロックリストは出力しません。") + QStringLiteral("よろしいですか？");
inline const QString NoBlockListTitle = QStringLiteral("ブロックリスト出力警告");
inline const QString Overwrite = QStringLiteral("ファイルが重複しています。上書しますか？");
inline const QString OverwriteTitle = QStringLiteral("ファイル重複警告");
inline const QString Done = QStringLiteral("ﾘｽﾄの出力が終了しました");
inline const QString DoneTitle = QStringLiteral("リスト出力成功画面");
inline const QString Failed = QStringLiteral("ﾘｽﾄの出力に失敗しました");
inline const QString FailedTitle = QStringLiteral("リスト出力失敗画面");

} // namespace frmMakePhoneListMainTexts

} // namespace vorla
