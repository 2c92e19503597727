#include "tools/logic/DirectoryCopy.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Schema.h"
#include "tools/logic/DirectoryFile.h"

#include <QVariantList>

namespace kobaru {

namespace {

// Copies one table's rows as the source stores them, nulls included.
int copyRows(DirectoryStore &source, DirectoryStore &target, const QString &table, const QStringList &columns)
{
    const QString list = columns.join(QStringLiteral(", "));
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, list, marks.join(QStringLiteral(", ")));
    QSqlQuery &rows = source.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(list, table));
    int count = 0;
    while (rows.next()) {
        QVariantList values;
        values.reserve(columns.size());
        for (int i = 0; i < int(columns.size()); ++i)
            values << rows.value(i);
        target.run(insert, values).finish();
        ++count;
    }
    rows.finish();
    return count;
}

} // namespace

CopyCounts copyDirectory(const QString &from, const QString &to)
{
    DirectoryStore source(from);
    const DirectoryStore::ReadSnapshot snapshot(source);
    const qint64 groupsHandedOut = source.lastIdHandedOut(RowKind::Group);
    const qint64 membersHandedOut = source.lastIdHandedOut(RowKind::Member);
    CopyCounts counts;
    writeDirectoryFile(to, [&](DirectoryStore &target) {
        counts.groups = copyRows(source, target, schema::GroupTable, schema::groupColumns());
        counts.members = copyRows(source, target, schema::MemberTable, schema::memberColumns());
        target.handOutIdsAfter(RowKind::Group, groupsHandedOut);
        target.handOutIdsAfter(RowKind::Member, membersHandedOut);
    });
    return counts;
}

} // namespace kobaru
