#pragma once

#include <QString>

namespace vorla {

// Every text the properties dialog shows.
namespace frmPropatyTexts {

inline const QString DesignCaption = QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ画面");
inline const QString NewMemberCaption = QStringLiteral("新しいﾒﾝﾊﾞｰ");
inline const QString NewGroupCaption = QStringLiteral("新しいｸﾞﾙｰﾌﾟ");
inline const QString PropertiesOf = QStringLiteral("のﾌﾟﾛﾊﾟﾃｨ");
inline const QString NewPlace = QStringLiteral("場  所：");
inline const QString ExistingPlace = QStringLiteral("場   所：");
inline const QString PlaceSeparator = QStringLiteral("  ");
inline const QString PersonalID = QStringLiteral("識別番号");
inline const QString MemberSort = QStringLiteral("MemberSort");
inline const QString Name = QStringLiteral("名  前");
inline const QString PhoneNumber = QStringLiteral("番  号");
inline const QString FaxNumber = QStringLiteral("Fax番号");
inline const QString Memo = QStringLiteral("メ   モ");
inline const QString LastName = QStringLiteral("姓");
inline const QString FirstName = QStringLiteral("名");
inline const QString DateWritingMemo = QStringLiteral("ﾒﾓ記入日時:");
inline const QString Buttons[3] = {QStringLiteral("更新"), QStringLiteral("OK"), QStringLiteral("閉じる")};

} // namespace frmPropatyTexts

} // namespace vorla
