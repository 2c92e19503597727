#pragma once

#include "common/core/DirectoryStore.h"

// SQL that no operation of the store runs, run on a store's own connection:
// what a test must see on that connection (its pragmas, its server backend)
// or make there (a statement that fails halfway).
class StoreTestAccess {
public:
    static QSqlQuery &run(DirectoryStore &store, const QString &sql, const QVariantList &values = {})
    {
        return store.run(sql, values);
    }
};
