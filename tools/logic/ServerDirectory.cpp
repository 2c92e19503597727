#include "tools/logic/ServerDirectory.h"

#include "common/core/DirectoryStore.h"

namespace kobaru {

void grantViewerRole(DirectoryStore &store, const QString &role)
{
    // GRANT takes no bound values: the server writes the statement, quoting
    // the role with format()'s %I, and it is run as the server wrote it.
    const QStringList templates{
        QStringLiteral("GRANT SELECT ON tblGroup, tblMember TO %I"),
        QStringLiteral("GRANT UPDATE (Memo, DateWritingMemo) ON tblMember TO %I"),
    };
    for (const QString &statementTemplate : templates) {
        QSqlQuery &format = store.run(QStringLiteral("SELECT format(CAST(? AS TEXT), CAST(? AS TEXT))"),
                                      {statementTemplate, role});
        const QString statement = format.next() ? format.value(0).toString() : QString();
        format.finish();
        store.runUnprepared(statement);
    }
}

} // namespace kobaru
