#pragma once

#include <QString>

namespace vorla {

// Every text the main window shows, as the users know them.
namespace frmMainTexts {

inline const QString ApplicationTitle = QStringLiteral("「Kobaru」管理帳 ver.1.1.1");
inline const QString DesignCaption = QStringLiteral("ﾏｲｸﾞﾙｰﾌﾟ");
// Between the application title and the tree node's full path in the caption.
inline const QString CaptionGap = QStringLiteral("  ");
inline const QString PathSeparator = QStringLiteral("\\");
inline const QString OpenFilePrompt = QStringLiteral(" 開いているﾌｧｲﾙ：");

inline const QString ColumnName = QStringLiteral("名称");
inline const QString ColumnKind = QStringLiteral("区分");
inline const QString ColumnNumber = QStringLiteral("番号");
inline const QString ColumnMemo = QStringLiteral("ﾒﾓ");
inline const QString KindMember = QStringLiteral("Member");
inline const QString KindGroup = QStringLiteral("Group");

inline const QString MenuFile = QStringLiteral("ﾌｧｲﾙ(&F)");
inline const QString MenuFileOpen = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを開く(&O)");
inline const QString MenuFileClose = QStringLiteral("閉じる(&X)");
inline const QString MenuFind = QStringLiteral("ﾒﾝﾊﾞｰ検索");
inline const QString MenuFindNumber = QStringLiteral("番号検索(&N)");
inline const QString MenuTool = QStringLiteral("ﾂｰﾙ(&T)");
inline const QString MenuToolList = QStringLiteral("ﾘｽﾄ作成(&l)");
inline const QString MenuToolFavourites = QStringLiteral("お気に入り取込(&I)");
inline const QString MenuToolCleanup = QStringLiteral("登録ﾐｽﾃﾞｰﾀの削除");
inline const QString MenuToolLdapSettings = QStringLiteral("LDAP設定(&S)");
inline const QString MenuToolLdapSync = QStringLiteral("LDAPへ反映(&R)");
inline const QString MenuToolPrint = QStringLiteral("電話帳の印刷(&P)");
inline const QString MenuToolVCardOut = QStringLiteral("vCard出力(&V)");
inline const QString MenuToolVCard3Out = QStringLiteral("vCard 3.0出力(&3)");
inline const QString MenuToolVCardIn = QStringLiteral("vCard取込(&C)");
inline const QString MenuHelp = QStringLiteral("ﾍﾙﾌﾟ(&H)");
inline const QString MenuHelpContents = QStringLiteral("目次(&C)");
inline const QString MenuHelpVersion = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)");

inline const QString MenuOpList = QStringLiteral("ﾘｽﾄ操作");
inline const QString OpListNewMember = QStringLiteral("ﾒﾝﾊﾞｰ作成(&M)");
inline const QString OpListNewGroup = QStringLiteral("ｸﾞﾙｰﾌﾟ作成(&G)");
inline const QString OpListSort = QStringLiteral("並べ替え");
inline const QString OpListSortMembers = QStringLiteral("ﾒﾝﾊﾞｰ並べ替え");
inline const QString OpListSortGroups = QStringLiteral("ｸﾞﾙｰﾌﾟ並べ替え");
inline const QString OpListMoveToGroup = QStringLiteral("ｸﾞﾙｰﾌﾟへ移動");
inline const QString OpListDelete = QStringLiteral("削除(&D)");
inline const QString OpListProperties = QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ(&R)");

inline const QString NoDatabaseOpen = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開かれていません");
inline const QString ItemNotFound = QStringLiteral("メンバーもしくはグループが見つかりませんでした");

inline const QString OpenDatabaseCaption = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙを開く");
inline const QString DatabasePattern = QStringLiteral("*.mdb");
inline const QString ReadingFile = QStringLiteral("ただいまファイルを読込中です");
// Shown while a drop moves its items, when the move keeps the window waiting.
inline const QString Moving = QStringLiteral("ただいま、移動中です");

inline const QString HelpFileName = QStringLiteral("Vorla.hlp");

} // namespace frmMainTexts

} // namespace vorla
