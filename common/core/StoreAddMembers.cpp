// DirectoryStore::addMembers: many new members through one statement. On a
// file the statement is bare SQLite, prepared once for the whole list and
// bound without the Qt SQL driver's QVariant of every field; each value is
// stored as the driver stores it (a null QString of an optional field as
// NULL, of a text field as ""), so the rows are those addMember writes.
#include "common/core/DirectoryStore.h"

#include "common/core/StoreStatements.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <optional>

namespace {

// The texts of one row written as UTF-8 into a buffer kept from row to row
// and bound where they lie: the file keeps UTF-8, so SQLite copies and
// converts nothing. A text that is not UTF-16 throughout (a lone surrogate)
// is bound as it is instead, for SQLite to convert as it converts every
// text the Qt SQL driver binds.
class RowTexts {
public:
    explicit RowTexts(sqlite3_stmt *statement) : m_statement(statement) {}

    // Room for the row's texts, however many units of UTF-16 they hold.
    void startRow(qsizetype units, int texts)
    {
        const qsizetype room = m_encoder.requiredSpace(units) + texts * m_encoder.requiredSpace(0);
        if (m_buffer.size() < room)
            m_buffer.resize(room);
        m_used = 0;
    }

    // A null QString as "", never as NULL.
    void bindText(int index, const QString &text)
    {
        char *const start = m_buffer.data() + m_used;
        char *const end = m_encoder.appendToBuffer(start, text);
        if (m_encoder.hasError()) {
            m_encoder.resetState();
            sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
            return;
        }
        m_used += end - start;
        sqlite3_bind_text(m_statement, index, start, int(end - start), SQLITE_STATIC);
    }

    void bindNullable(int index, const std::optional<QString> &text)
    {
        if (!text || text->isNull())
            sqlite3_bind_null(m_statement, index);
        else
            bindText(index, *text);
    }

private:
    sqlite3_stmt *m_statement;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

qsizetype unitsOf(const std::optional<QString> &text)
{
    return text ? text->size() : 0;
}

} // namespace

QList<int> DirectoryStore::addMembers(const QList<MemberRecord> &members)
{
    QList<int> ids;
    if (members.isEmpty())
        return ids;
    requireWritable();
    std::optional<Transaction> own;
    if (!m_inTransaction)
        own.emplace(*this);
    ids.reserve(members.size());
    if (m_server) {
        for (const MemberRecord &member : members)
            ids << addMember(member);
    } else {
        try {
            sqlite3 *connection = store_sqlite::handleOf(m_database);
            const store_sqlite::Statement insert = store_sqlite::prepare(
                connection, "INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, "
                            "Memo, DateWritingMemo, SortNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            sqlite3_stmt *statement = insert.get();
            RowTexts texts(statement);
            // Members added at one time mostly share their date: it is
            // written as text once.
            QDateTime lastDate;
            QString lastDateText;
            for (const MemberRecord &member : members) {
                const bool dated = member.dateWritingMemo.isValid();
                if (dated && (lastDateText.isNull() || member.dateWritingMemo != lastDate)) {
                    lastDate = member.dateWritingMemo;
                    lastDateText = storedDateText(lastDate);
                }
                texts.startRow(member.personalId.size() + member.name.size() + unitsOf(member.lastName)
                                   + unitsOf(member.firstName) + member.phoneNumber.size() + unitsOf(member.memo)
                                   + (dated ? lastDateText.size() : 0),
                               7);
                sqlite3_bind_int(statement, 1, member.parentId);
                texts.bindText(2, member.personalId);
                texts.bindText(3, member.name);
                texts.bindNullable(4, member.lastName);
                texts.bindNullable(5, member.firstName);
                texts.bindText(6, member.phoneNumber);
                texts.bindNullable(7, member.memo);
                if (dated)
                    texts.bindText(8, lastDateText);
                else
                    sqlite3_bind_null(statement, 8);
                sqlite3_bind_int(statement, 9, member.sortNumber);
                const int result = sqlite3_step(statement);
                sqlite3_reset(statement);
                if (result != SQLITE_DONE)
                    throw store_sqlite::errorOf(connection, result);
                ids << int(sqlite3_last_insert_rowid(connection));
            }
        } catch (const DatabaseError &) {
            m_broken = true;
            throw;
        }
    }
    if (own)
        own->commit();
    return ids;
}
