#include "tests/support/DamagedDirectory.h"

#include "tools/logic/GeneratedDirectory.h"

#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <stdexcept>

namespace {

struct Layout {
    qint64 pageSize = 0;
    QList<qint64> memberLeaves;
};

// The pages of the member table that hold rows, from SQLite's own page map.
Layout layoutOf(const QString &path)
{
    Layout layout;
    const QString name = QStringLiteral("damaged-directory-layout");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (!database.open())
            throw std::runtime_error("cannot open the generated directory");
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next())
            layout.pageSize = query.value(0).toLongLong();
        if (!query.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'tblMember' AND pagetype = 'leaf' "
                                       "ORDER BY pageno")))
            throw std::runtime_error("SQLite has no page map (dbstat)");
        while (query.next())
            layout.memberLeaves << query.value(0).toLongLong();
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return layout;
}

} // namespace

void writeDamagedDirectory(const QString &path)
{
    kobaru::GenerateOptions options;
    options.groups = 200;
    options.members = 4000;
    options.depth = 3;
    kobaru::writeGeneratedDirectory(path, options);

    const Layout layout = layoutOf(path);
    if (layout.pageSize <= 0 || layout.memberLeaves.size() < 8)
        throw std::runtime_error("the generated directory is too small to damage");
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot damage the generated directory");
    // In the second half, every other block of rows is overwritten with the
    // one before it: the file keeps its header and its first members (the
    // root's), and the overwritten rows are gone.
    for (qsizetype i = layout.memberLeaves.size() / 2; i + 1 < layout.memberLeaves.size(); i += 2) {
        file.seek((layout.memberLeaves.at(i) - 1) * layout.pageSize);
        const QByteArray block = file.read(layout.pageSize);
        file.seek((layout.memberLeaves.at(i + 1) - 1) * layout.pageSize);
        if (file.write(block) != layout.pageSize)
            throw std::runtime_error("cannot damage the generated directory");
    }
    file.close();
}

void writeIndexMismatchDirectory(const QString &path)
{
    kobaru::GenerateOptions options;
    options.groups = 200;
    options.members = IndexMismatchMemberId - 1;
    options.depth = 3;
    kobaru::writeGeneratedDirectory(path, options);

    qint64 pageSize = 0;
    QList<qint64> indexPages;
    const QString name = QStringLiteral("index-mismatch-directory");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (!database.open())
            throw std::runtime_error("cannot open the generated directory");
        QSqlQuery query(database);
        if (!query.exec(QStringLiteral("INSERT INTO tblMember (ID, ParentID, Name, PhoneNumber, SortNumber) "
                                       "VALUES (%1, 77, 'index', '1', 9999)")
                            .arg(IndexMismatchMemberId)))
            throw std::runtime_error("cannot add the member of the index mismatch");
        if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next())
            pageSize = query.value(0).toLongLong();
        if (!query.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'tblMember_Parent' ORDER BY pageno")))
            throw std::runtime_error("SQLite has no page map (dbstat)");
        while (query.next())
            indexPages << query.value(0).toLongLong();
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(name);

    // The member's index record (ParentID, SortNumber, rowid): a header of
    // four bytes (its length, then the serial types of a one-byte and two
    // two-byte integers), then 77, 9999 and 4001.
    static_assert(IndexMismatchMemberId == 0x0FA1);
    const QByteArray record("\x04\x01\x02\x02\x4D\x27\x0F\x0F\xA1", 9);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot change the generated directory");
    for (const qint64 page : indexPages) {
        file.seek((page - 1) * pageSize);
        const QByteArray bytes = file.read(pageSize);
        const qsizetype at = bytes.indexOf(record);
        if (at < 0)
            continue;
        file.seek((page - 1) * pageSize + at + 4);
        if (!file.putChar('\x4E'))
            throw std::runtime_error("cannot change the generated directory");
        return;
    }
    throw std::runtime_error("the member's index record was not found");
}

void addDamagedDirectoryRows()
{
    QTest::addColumn<bool>("indexMismatch");
    QTest::newRow("blocks overwritten") << false;
    QTest::newRow("an index byte changed") << true;
}

void writeDamagedOf(const QString &path, bool indexMismatch)
{
    if (indexMismatch)
        writeIndexMismatchDirectory(path);
    else
        writeDamagedDirectory(path);
}
