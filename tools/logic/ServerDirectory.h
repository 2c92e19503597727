#pragma once

#include <QString>

class DirectoryStore;

namespace kobaru {

// Lets the server role read the directory and write memos, and nothing
// else: SELECT on both tables, UPDATE of tblMember's Memo and
// DateWritingMemo. The viewers' writers' lock is an advisory lock, which
// needs no grant. The role's name is quoted by the server as an identifier.
void grantViewerRole(DirectoryStore &store, const QString &role);

} // namespace kobaru
