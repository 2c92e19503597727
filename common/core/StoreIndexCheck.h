#pragma once

struct sqlite3;

// SQLite's full check compares each index with its table by looking every
// row of the table up in the index, at a random place in it: at a million
// members that is most of the check's time, and it grows faster than the
// file as the lookups fall out of the processor's caches. This is the same
// comparison in passes that read in order: the table's rows and each index's
// entries are folded, indexed values and rowid, into a count and a sum of
// hashes, which agree when the index holds exactly its table's rows. With
// SQLite's quick check of every page (all of the full check but the indexes'
// content and UNIQUE constraints) that is the full check.
//
// True when the file passes the quick check and every index agrees with
// its table, all in one read transaction. False when either fails, and when
// an index is one this does not compare (UNIQUE, partial, on an expression,
// of a table without rowid): the full pragma then decides, and names the
// problems.
bool passesOrderedCheck(sqlite3 *connection);
