#pragma once

#include "common/core/DirectoryStore.h"
#include "common/core/Records.h"

#include <QList>
#include <QString>

#include <optional>

// The rows that the steps of the manager's undo change, as each step found
// them and as it left them, kept in a temporary SQLite file of the program's
// own rather than in memory, so that the images of a cascade of a million
// members cost no memory. One file per running program, in its cache folder
// (~/.cache/kobaru/, never the runtime folder: that is memory and may be
// unset), readable by its user alone and locked (flock) while the program
// lives; it is removed when the object goes, and a file whose program died
// (no lock) is removed by the next program that makes one.
class UndoRowFile {
public:
    // Removes the abandoned files of folder (empty: defaultFolder()), then
    // makes and locks a new one. Throws DatabaseError when it cannot.
    explicit UndoRowFile(const QString &folder = QString());
    ~UndoRowFile();
    UndoRowFile(const UndoRowFile &) = delete;
    UndoRowFile &operator=(const UndoRowFile &) = delete;

    // ~/.cache/kobaru (the XDG cache home's kobaru folder).
    static QString defaultFolder();
    QString path() const { return m_path; }

    // A number no step of this file has had.
    int newStep() { return ++m_lastStep; }
    // Forgets the rows the steps kept.
    void forget(const QList<int> &steps);
    // Forgets every step's rows.
    void forgetAll();
    // How many rows of images the file keeps for a step (both sides).
    int imageCount(int step);

private:
    friend class UndoRows;
    QSqlDatabase database() const;

    QString m_path;
    QString m_connectionName;
    int m_descriptor = -1;
    int m_lastStep = 0;
};

// The undo files of folder whose program is gone: those whose lock can be
// taken, with their journals. Removed by every UndoRowFile made there.
void removeAbandonedUndoFiles(const QString &folder);

// One step's rows on a store, in one write transaction of the store (the
// writers' turn on a server) that this object opens and that rolls back
// unless committed. Recording: name the rows the step will change, capture
// their images (Before), change them, name the rows the change added,
// capture again (After), commit. Taking it back or doing it again: lock the
// step's rows, compare them with one side's images, and when they match,
// make the rows the other side's images, with the same IDs and every field
// as it was stored.
//
// On a file the undo file is attached to the store's connection, so every
// image moves inside SQLite; on a server the images of the step live in
// temporary tables of the transaction, saved to the undo file and loaded
// from it by COPY (the side compared only), and the side put back goes from
// the undo file straight into the directory's tables by COPY.
class UndoRows {
public:
    enum class Side { Before = 0, After = 1 };

    // Opens the transaction. A file's store must not be in a transaction
    // yet (SQLite attaches outside one). For a step recorded earlier,
    // its rows are loaded on a server.
    UndoRows(DirectoryStore &store, UndoRowFile &file, int step);
    ~UndoRows();
    UndoRows(const UndoRows &) = delete;
    UndoRows &operator=(const UndoRows &) = delete;

    // The rows the step changes: listed rows that exist, a group with every
    // group below it at any depth and all their members (a ParentID loop
    // included once), or the rows whose IDs lie above id (what an import
    // added).
    void nameRows(RowKind kind, const QList<int> &ids);
    void nameGroupWithContents(int groupId);
    void nameRowsAbove(RowKind kind, qint64 id);
    // What an import into the group groupId added: the groups whose IDs lie
    // above lastGroup and whose parents lead up to groupId through such
    // groups, and the members above lastMember in groupId or in those
    // groups. Rows another program added elsewhere meanwhile are not named.
    void nameRowsAddedUnder(int groupId, qint64 lastGroup, qint64 lastMember);
    // How many rows of that kind are named.
    int namedCount(RowKind kind);

    // Keeps the named rows as they are now as that side's images, and the
    // groups they hang from that exist and are not among them.
    void capture(Side side);

    // Whether every named row is exactly that side's image (a row without
    // an image is one that must not exist). On a server the rows are
    // deleted as they are compared, which locks them until the commit (a
    // refusal rolls the delete back with the transaction).
    bool matches(Side side);
    // Makes the named rows that side's images: rows without one are
    // deleted, the others written back whole with their IDs.
    void restore(Side side);
    // After restore(side): whether every group the side's rows hang from
    // that existed when the side was kept still exists as a group and lies
    // below none of the groups just put back (another program deleted it,
    // or moved it into the subtree put back: its rows would be lost). On a
    // server those groups and the groups above them are locked first
    // (FOR UPDATE). False: the restore must not be committed.
    bool parentsHeld(Side side);

    // Commits the store's transaction; on a server after the images were
    // saved to the undo file.
    void commit();

private:
    QString table(const char *name) const;
    QString same() const;
    void loadStep();
    void loadImages(Side side);
    void saveStep();
    // Sends the rows select reads from the undo file to the server by
    // COPY into target ("table (columns)").
    void sendRows(const QString &select, const QVariantList &values, const QString &target);

    DirectoryStore &m_store;
    UndoRowFile &m_file;
    int m_step = 0;
    bool m_captured = false;
    // Which sides' images are on the server (loadImages).
    bool m_loaded[2] = {false, false};
    // On a server: matches() deleted the named rows as it compared them.
    bool m_removed = false;
    std::optional<DirectoryStore::Transaction> m_transaction;
};
