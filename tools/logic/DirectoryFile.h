#pragma once

#include <QString>

#include <functional>

class DirectoryStore;

namespace kobaru {

// Builds a new directory database under a temporary name beside the target,
// fills it in one transaction and renames it into place, so a failure never
// leaves half a database under the target's name. Refuses a target that
// exists. On a server location it makes the tables in a database that holds
// none yet and fills them in the same transaction. Throws DatabaseError.
void writeDirectoryFile(const QString &path, const std::function<void(DirectoryStore &)> &fill);

} // namespace kobaru
