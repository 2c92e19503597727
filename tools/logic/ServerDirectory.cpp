#include "tools/logic/ServerDirectory.h"

#include "common/core/DirectoryStore.h"

namespace kobaru {

void grantViewerRole(DirectoryStore &store, const QString &role)
{
    store.grantViewerRole(role);
}

} // namespace kobaru
