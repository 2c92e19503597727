#pragma once

#include <QString>
#include <QStringList>

class DirectoryStore;

namespace vorla {

// The checks an export makes on its output paths before it writes anything.
// Writing a list over the directory database (or over the journal SQLite
// keeps beside it) would destroy the directory, and two lists written to one
// file would leave only the last one. Paths are compared as files: by device
// and inode when the file exists, otherwise by the folder the path resolves
// to (links followed) and the name, so another spelling, a relative path or
// a symbolic link names the same file.
enum class ExportTargetProblem {
    None,
    // An output is the database file, its "-journal", "-wal" or "-shm"
    // companion, or an output's working file would be one of these.
    DatabaseFile,
    // Two outputs are one file, or an output is another output's working
    // file.
    SameFile,
};

struct ExportTargetCheck {
    ExportTargetProblem problem = ExportTargetProblem::None;
    // The output path at fault, as the caller gave it.
    QString path;

    bool passes() const { return problem == ExportTargetProblem::None; }
};

// outputs: the paths the export will write, in the order it writes them;
// empty ones (a list that is not written) are passed over. The first
// problem in that order is answered.
ExportTargetCheck checkExportTargets(const QString &databasePath, const QStringList &outputs);

// Runs SQLite's full integrity check on the directory an export reads (or an import
// writes): a damaged file throws DatabaseError of kind Damaged. An export
// calls it on the store it reads, opened for reading only, before it writes
// anything.
void checkExportSource(DirectoryStore &store);

// The working file an export writes a list to before it puts the list in
// place under target: beside the target, so that the last step is a rename.
QString exportWorkingPath(const QString &target);

// The companions SQLite keeps beside a database file.
QStringList databaseCompanionSuffixes();

} // namespace vorla
