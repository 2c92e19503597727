#pragma once

struct sqlite3;

// The most page cache a full check is given, in KiB.
inline constexpr long long CheckCacheMaxKib = 128 * 1024;

// SQLite's full integrity check looks each row up in each index, and a
// delete of many rows finds their cells and index entries all over the
// file; with SQLite's default cache of 2 MB a larger file is read from the
// disk again and again. While one of these lives, the connection's page
// cache holds the whole file (at most CheckCacheMaxKib); the cache it had
// before comes back when it ends.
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
