#pragma once

#include <QString>
#include <QStringList>

namespace vorla {

// Every text the manager's logic writes where a user reads it.
namespace LogicTexts {

// The header lines of the phone lists' group list and member list, in the
// CSV files and on the printed pages.
inline const QStringList GroupListHeader = {QStringLiteral("名前"), QStringLiteral("電話番号"),
                                            QStringLiteral("FAX番号")};
inline const QStringList MemberListHeader = {QStringLiteral("名前"), QStringLiteral("番号")};

// The printed lists' names (the export window's), and a printed list's
// document title: the list's name and the directory's file name.
inline const QString PrintListNames[3] = {QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ"), QStringLiteral("ﾒﾝﾊﾞｰﾘｽﾄ"),
                                          QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ")};
inline QString printTitle(const QString &listName, const QString &fileName)
{
    return QStringLiteral("%1 - %2").arg(listName, fileName);
}

// The mark that a search hit with a memo carries in the memo column.
inline const QString MemoMark = QStringLiteral("ﾒﾓ");

} // namespace LogicTexts

} // namespace vorla
