#include "common/core/StoreCheckCache.h"

#include <algorithm>
#include <string>

#include <sqlite3.h>

namespace {

// The one number a pragma answers, or nothing when it answers none.
bool pragmaValue(sqlite3 *connection, const char *pragma, long long &value)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, pragma, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const bool answered = sqlite3_step(statement) == SQLITE_ROW;
    if (answered)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return answered;
}

void setCacheSize(sqlite3 *connection, long long size)
{
    // A pragma takes no bound value; the number is ours, not the user's.
    const std::string pragma = "PRAGMA cache_size = " + std::to_string(size);
    sqlite3_exec(connection, pragma.c_str(), nullptr, nullptr, nullptr);
}

} // namespace

CheckCache::CheckCache(sqlite3 *connection) : m_connection(connection)
{
    long long pages = 0;
    long long pageSize = 0;
    if (!connection || !pragmaValue(connection, "PRAGMA cache_size", m_previous)
        || !pragmaValue(connection, "PRAGMA page_count", pages)
        || !pragmaValue(connection, "PRAGMA page_size", pageSize))
        return;
    const long long fileKib = std::min(CheckCacheMaxKib, (pages * pageSize + 1023) / 1024);
    // A negative size counts KiB; the cache is never made smaller than it was.
    const long long previousKib = m_previous < 0 ? -m_previous : m_previous * pageSize / 1024;
    if (fileKib <= previousKib)
        return;
    setCacheSize(connection, -fileKib);
    m_set = true;
}

CheckCache::~CheckCache()
{
    if (m_set)
        setCacheSize(m_connection, m_previous);
}
