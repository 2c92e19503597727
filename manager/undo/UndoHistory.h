#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>

class DirectoryStore;
class UndoRowFile;
class UndoRows;

namespace vorla {

// The steps the manager can take back and do again, on Qt's QUndoStack:
// one step per user action, however many rows it touched, until another
// directory is opened or the program ends. The stack holds each step's name
// (its undoText), the group it was made in and the number of its rows'
// images in the undo file (UndoRows.h). A step's commands do no work
// themselves: the history first takes the step back (or does it again) in
// the store and moves the stack's index only when that succeeded, so a step
// refused or failed leaves the stack as the user saw it.
class UndoHistory : public QObject {
    Q_OBJECT

public:
    explicit UndoHistory(QObject *parent = nullptr);
    ~UndoHistory() override;

    QUndoStack &stack() { return m_stack; }
    const QUndoStack &stack() const { return m_stack; }

    // Where the undo file goes: the cache folder unless a test names another.
    static void setFolderForTesting(const QString &folder);
    // The undo file's path; empty while no step has been kept.
    QString undoFilePath() const;

    // What a step does in its transaction: with rows (null when nothing is
    // recorded), names the rows it will change, keeps them
    // (rows->capture(UndoRows::Side::Before)), changes them, names the rows
    // it added, and sets its name. False rolls everything back.
    using StepWork = std::function<bool(UndoRows *rows, QString &name)>;
    // Runs work in one write transaction of store and, when history is not
    // null, keeps it as one step made in group groupId. Throws what the
    // work or the store throws; nothing is kept then.
    static bool runStep(UndoHistory *history, DirectoryStore &store, int groupId, const StepWork &work);
    // A step whose work takes its own transactions and only adds rows into
    // the group groupId and below (the imports): the rows there whose IDs
    // were handed out while it ran (UndoRows::nameRowsAddedUnder), kept
    // after it when it added any, named by count. When work throws a
    // DatabaseError nothing is kept; another throw (an entry that cannot be
    // read ends an import) keeps the rows it had added first.
    static void runAddingStep(UndoHistory *history, DirectoryStore &store, int groupId,
                              const std::function<void()> &work);

    enum class Outcome { Done, Refused, Nothing };
    // Takes back the last step (undo) or does the next one again (redo) in
    // one transaction of store: when any of its rows is no longer as the
    // step left it (or an ID it would restore is in use), or a group the
    // rows it puts back hang from is gone or now lies below them, nothing
    // is written, the step and the ones before it (for redo: it and the ones
    // after it) leave the stack, and the outcome is Refused. Throws
    // DatabaseError when the store fails; the stack stays as it was.
    Outcome undo(DirectoryStore &store);
    Outcome redo(DirectoryStore &store);
    // The group of the step taken back or done again last.
    int lastGroup() const { return m_lastGroup; }

    // Empties the stack and the undo file (another directory is opened).
    void clear();

private:
    void push(const QString &name, int step, int groupId);
    Outcome replay(DirectoryStore &store, bool undoing);
    // Keeps the stack's steps [from, to) and drops the others with their
    // rows.
    void keepSteps(int from, int to);
    void forgetDroppedSteps();
    UndoRowFile &file();

    QUndoStack m_stack;
    std::unique_ptr<UndoRowFile> m_file;
    QList<int> m_steps;
    int m_lastGroup = 0;
};

} // namespace vorla
