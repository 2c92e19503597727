// The server's indexes for the name and number searches.

#include "common/core/DirectoryStore.h"

#include "common/core/NumberSearch.h"

#include <memory>

namespace {

// Lower case, as PostgreSQL folds the other indexes' names.
const QString TrigramExtension = QStringLiteral("pg_trgm");
const QString NameIndex = QStringLiteral("tblmember_nametrigram");
const QString NumberIndex = QStringLiteral("tblmember_numbertrigram");
const QString NamePairsIndex = QStringLiteral("tblmember_namepairs");
const QString NamePairsFunction = QStringLiteral("name_pairs");

// name_pairs(text): the characters of the name in lower case and every pair
// of them that stand side by side, by code point as the server counts
// characters. ILIKE compares lower() of both sides, and lower() by the C
// library's character type maps each character to one: so a name holds a
// key of one or two characters exactly when that key in lower case is one
// of its elements. (ICU's lower() may map one character to two, which is
// why a database with an ICU locale gets no index of it.) Immutable as
// lower() is, so that an index can be of it; its cost tells the planner
// that reading the index beats calling it on every row.
const QString NamePairsStatement = QStringLiteral(
    "CREATE FUNCTION name_pairs(text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE "
    "COST 1000 AS $$DECLARE characters text[] := string_to_array(lower($1), NULL); found text[] := characters; "
    "BEGIN FOR i IN 1 .. cardinality(characters) - 1 LOOP found := found || (characters[i] || characters[i + 1]); "
    "END LOOP; RETURN found; END$$");

} // namespace

std::pair<QString, bool> DirectoryStore::trigramExtension()
{
    QSqlQuery &query = run(QStringLiteral("SELECT (SELECT n.nspname FROM pg_extension e "
                                          "JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = ?), "
                                          "EXISTS (SELECT 1 FROM pg_available_extensions WHERE name = ?)"),
                           {TrigramExtension, TrigramExtension});
    std::pair<QString, bool> found;
    if (query.next())
        found = {query.value(0).toString(), query.value(1).toBool()};
    query.finish();
    return found;
}

QStringList DirectoryStore::searchIndexStatements(const QString &trigramSchema)
{
    // The server writes each statement, quoting the schemas as identifiers.
    // The number's index is of the very expression the search compares.
    QStringList statements;
    const auto missing = [this](const QString &index) {
        QSqlQuery &query = run(QStringLiteral("SELECT to_regclass(?) IS NULL"), {index});
        const bool absent = query.next() && query.value(0).toBool();
        query.finish();
        return absent;
    };
    const auto written = [this, &trigramSchema](const QString &statementTemplate, const QString &index) {
        QSqlQuery &format = run(QStringLiteral("SELECT format(CAST(? AS TEXT), current_schema(), CAST(? AS TEXT), "
                                               "CAST(? AS TEXT))"),
                                {statementTemplate, trigramSchema, index});
        const QString statement = format.next() ? format.value(0).toString() : QString();
        format.finish();
        return statement;
    };
    if (missing(NameIndex))
        statements << written(QStringLiteral("CREATE INDEX %3$I ON %1$I.tblMember USING gin (Name %2$I.gin_trgm_ops)"),
                              NameIndex);
    if (missing(NamePairsIndex) && libcCharacterType())
        statements << written(QStringLiteral("CREATE INDEX %3$I ON %1$I.tblMember USING gin (%1$I.") + NamePairsFunction
                                  + QStringLiteral("(Name))"),
                              NamePairsIndex);
    if (missing(NumberIndex))
        statements << written(QStringLiteral("CREATE INDEX %3$I ON %1$I.tblMember USING gin "
                                             "(%1$I.")
                                  + QLatin1String(number_search::ComparableNumberFunction)
                                  + QStringLiteral("(PhoneNumber) %2$I.gin_trgm_ops)"),
                              NumberIndex);
    return statements;
}

bool DirectoryStore::addSearchIndexes()
{
    std::unique_ptr<Transaction> transaction;
    if (m_server && !m_inTransaction)
        transaction.reset(new Transaction(*this, Transaction::Turn::RowsOnly));
    requireDatabaseOwner(true);
    auto [trigramSchema, available] = trigramExtension();
    bool added = false;
    if (trigramSchema.isEmpty()) {
        if (!available)
            throw DatabaseError(
                DatabaseError::Kind::Failed,
                QStringLiteral("the server has no %1 extension (PostgreSQL's contrib modules)").arg(TrigramExtension));
        execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        trigramSchema = trigramExtension().first;
        added = true;
    }
    if (!hasComparableNumberFunction()) {
        execute(number_search::serverFunctionStatement());
        added = true;
    }
    if (libcCharacterType() && !hasNamePairsFunction()) {
        execute(NamePairsStatement);
        added = true;
    }
    const QStringList statements = searchIndexStatements(trigramSchema);
    for (const QString &statement : statements)
        execute(statement);
    // The values of a new index's expression are known to the planner only
    // once the table is analysed.
    if (!statements.isEmpty())
        execute(QStringLiteral("ANALYZE tblMember"));
    if (transaction)
        transaction->commit();
    return added || !statements.isEmpty();
}

QString DirectoryStore::namePairsFunctionStatement()
{
    return NamePairsStatement;
}

bool DirectoryStore::hasNamePairsFunction()
{
    QSqlQuery &query = run(QStringLiteral("SELECT COUNT(*) FROM pg_proc WHERE proname = ? "
                                          "AND pronamespace = current_schema()::regnamespace"),
                           {NamePairsFunction});
    const bool present = query.next() && query.value(0).toInt() > 0;
    query.finish();
    return present;
}

bool DirectoryStore::hasNamePairsIndex()
{
    if (m_searchRoutes.namePairsIndex)
        return true;
    QSqlQuery &query = run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {NamePairsIndex});
    const bool present = query.next() && query.value(0).toBool();
    query.finish();
    m_searchRoutes.namePairsIndex = present;
    return present;
}

bool DirectoryStore::libcCharacterType()
{
    QSqlQuery &query = run(
        QStringLiteral("SELECT datlocprovider = 'c' FROM pg_database WHERE datname = current_database()"));
    const bool libc = query.next() && query.value(0).toBool();
    query.finish();
    return libc;
}
