#pragma once

#include "common/core/Program.h"

#include <QString>

namespace vorla {

// Every text the LDAP settings window and the Tools menu's LDAP sync show.
namespace frmLdapSettingsTexts {

inline const QString Caption = QStringLiteral("LDAP設定");
inline const QString UriLabel = QStringLiteral("URI");
inline const QString BaseDnLabel = QStringLiteral("ﾍﾞｰｽDN");
inline const QString BindDnLabel = QStringLiteral("ﾊﾞｲﾝﾄﾞDN");
inline const QString PasswordFileLabel = QStringLiteral("ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ");
inline const QString WithMemos = QStringLiteral("ﾒﾓも反映する");
inline const QString Buttons[2] = {QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")};

inline const QString Syncing = QStringLiteral("ただいま、LDAPへ反映中です");
inline QString syncDone(int added, int changed, int moved, int deleted)
{
    return QStringLiteral("LDAPへの反映が終了しました。") + LineSeparator
           + QStringLiteral("追加 %1 件、変更 %2 件、移動 %3 件、削除 %4 件")
                 .arg(added)
                 .arg(changed)
                 .arg(moved)
                 .arg(deleted);
}
inline const QString SyncDoneTitle = QStringLiteral("LDAP反映終了画面");
inline const QString SyncFailedTitle = QStringLiteral("LDAP反映失敗画面");

} // namespace frmLdapSettingsTexts

} // namespace vorla
