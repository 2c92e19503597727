// What a directory on a server is made of beyond its two tables, and who may
// do what with it: the writers' turn, the viewers' memo function, the
// database's CONNECT, the viewers' grants, and who holds a lock a writer
// waited for in vain.
#include "common/core/DirectoryStore.h"

#include "common/core/Schema.h"

#include <memory>

namespace {

// The key of the advisory lock through which the writers of a directory
// made before tblWriterTurn take turns ("kobaru" and a version number in its
// bytes). Any login may take an advisory lock: such a directory gets its
// turn table from `kobaru grant`.
constexpr qint64 WriterLockKey = 0x6b6f626172750001;

// The memo function's signature, as GRANT and to_regprocedure name it.
const QString MemoFunctionSignature = QStringLiteral("writememoifunchanged(integer, text, text, text, text)");

// The memo function: the viewers' only way to write. It runs as its owner
// (SECURITY DEFINER) with a search path no caller can plant objects in, and
// names its table with the schema. It checks the memo's length and that the
// date is one as the programs store it, within two days of the server's
// clock (a desktop's local time in any time zone), and writes only the row
// whose memo and date are still the ones the caller read: no row changed is
// the caller's conflict question.
const QString MemoFunctionTemplate = QStringLiteral(
    "CREATE FUNCTION %3$I.WriteMemoIfUnchanged(MemberID integer, ExpectedMemo text, ExpectedDate text, "
    "NewMemo text, NewDate text) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER "
    "SET search_path = pg_catalog, pg_temp AS $body$\n"
    "BEGIN\n"
    "  IF NewMemo IS NULL OR length(NewMemo) > 65535 THEN\n"
    "    RAISE EXCEPTION 'a memo holds at most 65535 characters' USING ERRCODE = '22001';\n"
    "  END IF;\n"
    "  IF NewDate IS NULL OR NewDate !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$' THEN\n"
    "    RAISE EXCEPTION 'a memo''s date is written yyyy-MM-ddTHH:mm:ss' USING ERRCODE = '22007';\n"
    "  END IF;\n"
    "  IF abs(extract(epoch FROM CAST(replace(NewDate, 'T', ' ') AS timestamp) - (now() AT TIME ZONE 'UTC')))\n"
    "     > 172800 THEN\n"
    "    RAISE EXCEPTION 'a memo''s date lies within two days of the server''s clock' USING ERRCODE = '22007';\n"
    "  END IF;\n"
    "  UPDATE %3$I.tblMember SET Memo = NewMemo, DateWritingMemo = NewDate\n"
    "   WHERE ID = MemberID AND Memo IS NOT DISTINCT FROM ExpectedMemo\n"
    "     AND DateWritingMemo IS NOT DISTINCT FROM ExpectedDate;\n"
    "  RETURN FOUND;\n"
    "END\n"
    "$body$");

// Set while the holders of a lock are looked up, so that a lookup that
// itself runs out of time does not look up again.
thread_local bool lookingUpHolders = false;

} // namespace

QString lockHolderText(const LockHolder &holder)
{
    QStringList details;
    if (!holder.address.isEmpty())
        details << holder.address;
    if (holder.since.isValid())
        details << QStringLiteral("since %1").arg(holder.since.toLocalTime().toString(QStringLiteral("HH:mm")));
    QString text = QStringLiteral("in use by %1").arg(holder.name);
    if (!details.isEmpty())
        text += QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", ")));
    return text;
}

void DirectoryStore::setLockTimeout()
{
    run(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"),
        {QStringLiteral("%1ms").arg(std::max(1, busyTimeoutMs()))})
        .finish();
}

void DirectoryStore::takeWritersTurn()
{
    QSqlQuery &settings = run(QStringLiteral("SELECT set_config('lock_timeout', ?, true), to_regclass(?) IS NOT NULL"),
                              {QStringLiteral("%1ms").arg(std::max(1, busyTimeoutMs())), WriterTurnTable.toLower()});
    const bool hasTurnTable = settings.next() && settings.value(1).toBool();
    settings.finish();
    if (!hasTurnTable) {
        run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {WriterLockKey}).finish();
        // The directory may have got its turn table while this writer
        // waited (completeServerDirectory holds the advisory lock as it makes
        // it): then this writer takes that turn too, so that it never writes
        // beside one that took only the new turn.
        QSqlQuery &appeared = run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {WriterTurnTable.toLower()});
        const bool madeMeanwhile = appeared.next() && appeared.value(0).toBool();
        appeared.finish();
        if (!madeMeanwhile)
            return;
    }
    // Locking a row FOR UPDATE needs the UPDATE privilege on its table,
    // which no role but the owner's has on this one.
    run(QStringLiteral("SELECT Turn FROM tblWriterTurn FOR UPDATE")).finish();
}

QString DirectoryStore::serverStatement(const QString &statementTemplate, const QString &role)
{
    QSqlQuery &format = run(
        QStringLiteral("SELECT format(CAST(? AS TEXT), current_database(), CAST(? AS TEXT), current_schema())"),
        {statementTemplate, role});
    const QString statement = format.next() ? format.value(0).toString() : QString();
    format.finish();
    return statement;
}

void DirectoryStore::requireDatabaseOwner(bool tables)
{
    if (!m_server)
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("a directory file has no roles to grant"));
    QSqlQuery &owner = run(QStringLiteral(
                               "SELECT pg_has_role(d.datdba, 'USAGE'), pg_get_userbyid(d.datdba), current_user, "
                               "current_database(), t.relowner IS NULL OR pg_has_role(t.relowner, 'USAGE'), "
                               "pg_get_userbyid(t.relowner) FROM pg_database d "
                               "LEFT JOIN pg_class t ON t.oid = to_regclass(?) WHERE d.datname = current_database()"),
                           {schema::MemberTable.toLower()});
    if (!owner.next())
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("the database cannot be found"));
    const bool ownsDatabase = owner.value(0).toBool();
    const bool ownsTables = owner.value(4).toBool();
    const QString databaseOwner = owner.value(1).toString();
    const QString login = owner.value(2).toString();
    const QString database = owner.value(3).toString();
    const QString tablesOwner = owner.value(5).toString();
    owner.finish();
    if (!ownsDatabase)
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("%1 does not own the database %2: only its owner %3, or a member of that "
                                           "role, may make a directory there or grant on it")
                                .arg(login, database, databaseOwner));
    if (tables && !ownsTables)
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("%1 does not own the directory's tables: only their owner %2, or a member "
                                           "of that role, may grant on them")
                                .arg(login, tablesOwner));
}

void DirectoryStore::restrictConnectToNamedRoles()
{
    for (const QString &statementTemplate : {QStringLiteral("REVOKE CONNECT ON DATABASE %1$I FROM PUBLIC"),
                                             QStringLiteral("GRANT CONNECT ON DATABASE %1$I TO CURRENT_USER")})
        execute(serverStatement(statementTemplate));
}

bool DirectoryStore::completeServerDirectory(bool existingDirectory)
{
    QSqlQuery &present = run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL, to_regprocedure(?) IS NOT NULL"),
                             {WriterTurnTable.toLower(), MemoFunctionSignature});
    const bool hasTurn = present.next() && present.value(0).toBool();
    const bool hasFunction = present.value(1).toBool();
    present.finish();
    if (hasTurn && hasFunction)
        return false;
    requireDatabaseOwner(true);
    // The writers of a directory without its turn table take turns through
    // the advisory lock: held while the table is made, no such writer is
    // left halfway when the first writer takes the new turn.
    if (!hasTurn && existingDirectory)
        run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {WriterLockKey}).finish();
    QStringList templates;
    if (!hasTurn)
        templates << QStringLiteral("CREATE TABLE %3$I.tblWriterTurn (Turn INTEGER PRIMARY KEY)")
                  << QStringLiteral("INSERT INTO %3$I.tblWriterTurn (Turn) VALUES (1)")
                  << QStringLiteral("REVOKE ALL ON %3$I.tblWriterTurn FROM PUBLIC");
    if (!hasFunction)
        templates << MemoFunctionTemplate
                  << QStringLiteral("REVOKE ALL ON FUNCTION %3$I.") + MemoFunctionSignature
                         + QStringLiteral(" FROM PUBLIC");
    for (const QString &statementTemplate : templates)
        execute(serverStatement(statementTemplate));
    return true;
}

namespace {

// Refuses the role that owns the directory: its privileges are the owner's,
// and revoking them would take them from the managers.
void refuseOwnersRole(QSqlQuery &owns, const QString &role)
{
    const bool isOwner = owns.next() && owns.value(0).toBool();
    owns.finish();
    if (isOwner)
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("%1 owns the directory (or is a member of its owner's role): it takes "
                                           "no viewers' grants")
                                .arg(role));
}

const QString OwnsDatabaseQuery = QStringLiteral(
    "SELECT pg_has_role(CAST(? AS name), datdba, 'USAGE') FROM pg_database WHERE datname = current_database()");

} // namespace

bool DirectoryStore::grantViewerRole(const QString &role)
{
    std::unique_ptr<Transaction> transaction;
    if (m_server && !m_inTransaction)
        transaction.reset(new Transaction(*this, Transaction::Turn::RowsOnly));
    requireDatabaseOwner(true);
    refuseOwnersRole(run(OwnsDatabaseQuery, {role}), role);
    const bool added = completeServerDirectory();
    const QStringList templates{
        QStringLiteral("REVOKE ALL ON %3$I.tblGroup, %3$I.tblMember, %3$I.tblWriterTurn FROM %2$I"),
        QStringLiteral("GRANT CONNECT ON DATABASE %1$I TO %2$I"),
        QStringLiteral("GRANT USAGE ON SCHEMA %3$I TO %2$I"),
        QStringLiteral("GRANT SELECT ON %3$I.tblGroup, %3$I.tblMember TO %2$I"),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %3$I.") + MemoFunctionSignature + QStringLiteral(" TO %2$I"),
    };
    for (const QString &statementTemplate : templates)
        execute(serverStatement(statementTemplate, role));
    if (transaction)
        transaction->commit();
    return added;
}

void DirectoryStore::revokeViewerRole(const QString &role)
{
    std::unique_ptr<Transaction> transaction;
    if (m_server && !m_inTransaction)
        transaction.reset(new Transaction(*this, Transaction::Turn::RowsOnly));
    requireDatabaseOwner(true);
    refuseOwnersRole(run(OwnsDatabaseQuery, {role}), role);
    QSqlQuery &present = run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL, to_regprocedure(?) IS NOT NULL"),
                             {WriterTurnTable.toLower(), MemoFunctionSignature});
    const bool hasTurn = present.next() && present.value(0).toBool();
    const bool hasFunction = present.value(1).toBool();
    present.finish();
    QStringList templates{QStringLiteral("REVOKE ALL ON %3$I.tblGroup, %3$I.tblMember FROM %2$I")};
    if (hasTurn)
        templates << QStringLiteral("REVOKE ALL ON %3$I.tblWriterTurn FROM %2$I");
    if (hasFunction)
        templates << QStringLiteral("REVOKE ALL ON FUNCTION %3$I.") + MemoFunctionSignature
                         + QStringLiteral(" FROM %2$I");
    templates << QStringLiteral("REVOKE USAGE ON SCHEMA %3$I FROM %2$I")
              << QStringLiteral("REVOKE CONNECT ON DATABASE %1$I FROM %2$I");
    for (const QString &statementTemplate : templates)
        execute(serverStatement(statementTemplate, role));
    if (transaction)
        transaction->commit();
}

QList<LockHolder> DirectoryStore::lockHoldersAt(const QString &location)
{
    if (lookingUpHolders)
        return {};
    lookingUpHolders = true;
    QList<LockHolder> holders;
    try {
        DirectoryStore probe(location, NewServerDirectory{});
        QSqlQuery &settings = probe.run(
            QStringLiteral("SELECT set_config('lock_timeout', ?, false), "
                           "COALESCE(has_table_privilege(to_regclass(?), 'SELECT'), false)"),
            {QStringLiteral("%1ms").arg(std::max(1, busyTimeoutMs())), WriterTurnTable.toLower()});
        const bool readsTurnTable = settings.next() && settings.value(1).toBool();
        settings.finish();
        // A lock on a row is the locking transaction's ID in the row's xmax,
        // and every transaction holds the lock on its own ID: the holders of
        // the turn's row, of the rows of both tables, and of the advisory
        // lock of an older directory. Columns the login may not read of
        // another's session (its address and times) come back NULL.
        QSqlQuery &query = probe.run(
            QStringLiteral(
                "SELECT a.usename, host(a.client_addr), extract(epoch FROM COALESCE(a.xact_start, a.backend_start)) "
                "FROM pg_stat_activity a WHERE a.pid <> pg_backend_pid() AND a.pid IN ("
                " SELECT l.pid FROM pg_locks l WHERE l.granted AND ("
                "  (l.locktype = 'transactionid' AND (l.transactionid IN (SELECT xmax FROM tblMember)"
                "   OR l.transactionid IN (SELECT xmax FROM tblGroup)%1))"
                "  OR (l.locktype = 'advisory' AND l.database = "
                "   (SELECT oid FROM pg_database WHERE datname = current_database())"
                "   AND l.classid = CAST(? AS oid) AND l.objid = CAST(? AS oid) AND l.objsubid = 1)))"
                " ORDER BY 3, 1 LIMIT 3")
                .arg(readsTurnTable ? QStringLiteral(" OR l.transactionid IN (SELECT xmax FROM tblWriterTurn)")
                                    : QString()),
            {qint64(quint64(WriterLockKey) >> 32), qint64(WriterLockKey & 0xFFFFFFFF)});
        while (query.next()) {
            LockHolder holder;
            holder.name = query.value(0).toString();
            holder.address = query.value(1).toString();
            if (!query.value(2).isNull())
                holder.since = QDateTime::fromMSecsSinceEpoch(qint64(query.value(2).toDouble() * 1000.0));
            holders << holder;
        }
        query.finish();
    } catch (const DatabaseError &) {
        // Who holds it is left unsaid; the failure itself is reported.
    }
    lookingUpHolders = false;
    return holders;
}
