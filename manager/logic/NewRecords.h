#pragma once

#include <QString>

class DirectoryStore;

namespace vorla {

// The records that the imports create. A name is cut to 30 code page 932
// bytes (never inside a two-byte character) and the cut name is left in the
// caller's text, since the caller shows it in the tree. A new record goes to
// the end of its siblings.
inline constexpr int ImportedNameBytes = 30;

// The new group's ID, or 0 after the message "グループ登録に失敗しました".
int CreateNewGroup(DirectoryStore &store, QString &strName, int lngParentID);

// The new member's ID, or 0 after the message "メンバー <name> の登録に失敗しました".
// The number is stored whole and taken before the name is cut, so one text
// may be passed for both.
int CreateNewMember(DirectoryStore &store, QString &strName, const QString &strNumber, int lngParentID);

// The message of CreateNewMember's failure for the member it would have made
// of name, for a caller whose store could not even be opened.
void showNewMemberFailed(const QString &name);

} // namespace vorla
