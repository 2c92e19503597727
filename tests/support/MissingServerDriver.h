#pragma once

#include "common/core/DirectoryStore.h"

// For its life the store opens server locations as on a machine without
// Qt's PostgreSQL driver: it asks Qt for a driver of a name none has.
struct MissingServerDriver {
    MissingServerDriver() { DirectoryStore::setServerDriverForTesting(QStringLiteral("QKOBARU_NO_SUCH_DRIVER")); }
    ~MissingServerDriver() { DirectoryStore::setServerDriverForTesting(QStringLiteral("QPSQL")); }
    MissingServerDriver(const MissingServerDriver &) = delete;
    MissingServerDriver &operator=(const MissingServerDriver &) = delete;
};
