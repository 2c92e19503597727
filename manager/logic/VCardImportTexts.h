#pragma once

#include <QString>

namespace vorla {

// The words an imported card's memo lines begin with, as the programs show a
// number's kind and a card's further fields.
namespace VCardImportTexts {

inline const QString Mobile = QStringLiteral("携帯: ");
inline const QString Home = QStringLiteral("自宅: ");
inline const QString Fax = QStringLiteral("FAX: ");
inline const QString Work = QStringLiteral("勤務先: ");
inline const QString Other = QStringLiteral("その他: ");
// After a number, the extension of a "tel:" URI: "+81-3-1234-5678 内線 123".
inline const QString Extension = QStringLiteral(" 内線 ");
inline const QString Organisation = QStringLiteral("所属: ");
inline const QString Title = QStringLiteral("役職: ");
inline const QString Reading = QStringLiteral("読み: ");
inline const QString Categories = QStringLiteral("分類: ");
// Between the parts of an ORG path, of a reading, and of the categories.
inline const QString PartSeparator = QStringLiteral(" ");
inline const QString CategorySeparator = QStringLiteral(", ");

} // namespace VCardImportTexts

} // namespace vorla
