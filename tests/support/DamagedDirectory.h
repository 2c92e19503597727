#pragma once

#include <QString>

// A real directory (a generated one of a few thousand members) whose file
// was damaged after the header, as a failing disk or a careless copy damages
// one: blocks of the member table overwritten with other blocks of the same
// file. SQLite still opens it, the tree and many reads still work, and
// PRAGMA integrity_check reports errors. Refuses a path that exists.
void writeDamagedDirectory(const QString &path);
