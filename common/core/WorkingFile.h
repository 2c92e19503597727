#pragma once

#include <QString>

// The file a new directory file is built in before it is put in place under
// its target: ".NAME.PID-N.part" beside the target, locked (flock) for as
// long as this object lives, so that the next creation of the same target
// tells a working file whose process died (no lock) from one still being
// built (locked) and removes only the first, with SQLite's "-journal" beside
// it. Destroyed before putInPlace(), it removes its file and journal.
class WorkingFile {
public:
    // Removes the abandoned working files of target, then makes and locks a
    // new one. Throws DatabaseError when it cannot.
    explicit WorkingFile(const QString &target);
    ~WorkingFile();
    WorkingFile(const WorkingFile &) = delete;
    WorkingFile &operator=(const WorkingFile &) = delete;

    QString path() const { return m_path; }

    // Renames the working file to the target, never over an existing file.
    // Throws DatabaseError when it cannot.
    void putInPlace();

private:
    QString m_target;
    QString m_path;
    int m_descriptor = -1;
    bool m_placed = false;
};

// The working files (and their journals) of target's creations whose
// process is gone: those whose lock can be taken. Removed by every creation
// of a file; the tests call it directly.
void removeAbandonedWorkingFiles(const QString &target);
