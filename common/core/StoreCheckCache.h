#pragma once

struct sqlite3;

// The most page cache a full check is given, in KiB.
inline constexpr long long CheckCacheMaxKib = 128 * 1024;

// A full integrity check compares every index with its table and reads the
// table's pages again for each index; with SQLite's default cache of 2 MB a
// larger file is read from the disk again and again. While one of these
// lives, the connection's page cache holds the whole file (at most
// CheckCacheMaxKib); the cache it had before comes back when it ends.
class CheckCache {
public:
    explicit CheckCache(sqlite3 *connection);
    ~CheckCache();
    CheckCache(const CheckCache &) = delete;
    CheckCache &operator=(const CheckCache &) = delete;

private:
    sqlite3 *m_connection;
    long long m_previous = 0;
    bool m_set = false;
};
