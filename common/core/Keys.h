#pragma once

#include <QString>

// The text keys by which the tree and the list name rows: the row's ID in
// decimal followed by "G" for a group or "M" for a member. The root group has
// no row: it is ID 0, named "ﾏｲﾌﾞｯｸ", with the key "0G".
namespace keys {

inline constexpr int RootGroupID = 0;
inline const QString RootGroupName = QStringLiteral("ﾏｲﾌﾞｯｸ");
inline const QString RootGroupKey = QStringLiteral("0G");

inline constexpr QChar GroupSuffix = u'G';
inline constexpr QChar MemberSuffix = u'M';

QString groupKey(int id);
QString memberKey(int id);

bool isGroupKey(const QString &key);
bool isMemberKey(const QString &key);

// Whether the text is a key as the tree and the list make them: a
// non-negative 32-bit ID in decimal without leading zeros or signs, then
// "G" or "M".
bool isWellFormedKey(QStringView key);

// The key without its last character, read as a 32-bit integer; 0 when that
// is not a number.
int idOfKey(const QString &key);

} // namespace keys
