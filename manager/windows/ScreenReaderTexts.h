#pragma once

#include <QString>

namespace vorla {

// What a screen reader says of the main window's controls that show no text
// of their own, and of the list's pictures.
namespace screenReaderTexts {

inline const QString GroupTree = QStringLiteral("ｸﾞﾙｰﾌﾟ");
inline const QString MemberList = QStringLiteral("ﾒﾝﾊﾞｰ");
inline const QString MemberPicture = QStringLiteral("ﾒﾝﾊﾞｰ");
inline const QString GroupPicture = QStringLiteral("ｸﾞﾙｰﾌﾟ");
// After the member's picture when the member has a memo.
inline const QString WithMemo = QStringLiteral("ﾒﾓあり");

} // namespace screenReaderTexts

} // namespace vorla
