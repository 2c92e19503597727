#pragma once

#include "common/core/DirectoryStore.h"
#include "tests/support/StoreTestAccess.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <grp.h>
#include <unistd.h>

// Helpers of the fault tests.
namespace faults {

inline QString integrityOf(const QString &path)
{
    DirectoryStore store(path);
    QSqlQuery &query = StoreTestAccess::run(store, QStringLiteral("PRAGMA integrity_check"));
    const QString result = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return result;
}

// Root may write any file whatever its mode, so a test of read-only files
// run as root goes on as the unprivileged user "nobody" (uid and gid 65534).
// Call first in main(), before anything is created.
inline bool dropRootPrivileges()
{
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 && geteuid() == 65534;
}

// The file's write permission removed; true when writes are now refused
// (never for root, whom dropRootPrivileges moved away from).
inline bool makeReadOnly(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return access(QFile::encodeName(path).constData(), W_OK) != 0;
}

} // namespace faults
