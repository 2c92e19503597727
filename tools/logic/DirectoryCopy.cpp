#include "tools/logic/DirectoryCopy.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Schema.h"
#include "tools/logic/DirectoryFile.h"

#include <QVariantList>

namespace kobaru {

namespace {

// Rows go to the target a batch per statement: one round trip to a server
// per row would make a large directory's copy take minutes.
constexpr int RowsPerInsert = 200;

QString insertStatement(const QString &table, const QStringList &columns, int rows)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString row = u'(' + marks.join(QStringLiteral(", ")) + u')';
    QStringList rowList;
    for (int i = 0; i < rows; ++i)
        rowList << row;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table, columns.join(QStringLiteral(", ")), rowList.join(QStringLiteral(", ")));
}

// Copies one table's rows as the source stores them, nulls included.
int copyRows(DirectoryStore &source, DirectoryStore &target, const QString &table, const QStringList &columns)
{
    const QString fullInsert = insertStatement(table, columns, RowsPerInsert);
    QSqlQuery &rows = source.run(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns.join(QStringLiteral(", ")), table));
    int count = 0;
    QVariantList values;
    const auto flush = [&](int batchRows) {
        if (batchRows == 0)
            return;
        target.run(batchRows == RowsPerInsert ? fullInsert : insertStatement(table, columns, batchRows), values)
            .finish();
        values.clear();
    };
    while (rows.next()) {
        for (int i = 0; i < int(columns.size()); ++i)
            values << rows.value(i);
        if (++count % RowsPerInsert == 0)
            flush(RowsPerInsert);
    }
    rows.finish();
    flush(count % RowsPerInsert);
    return count;
}

} // namespace

CopyCounts copyDirectory(const QString &from, const QString &to)
{
    DirectoryStore source(from, DirectoryStore::Access::ReadOnly);
    // A damaged file would be copied as far as it reads, and the copy look
    // sound: it is refused first (a server checks nothing here).
    source.quickCheck();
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
