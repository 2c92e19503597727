#include "manager/undo/UndoHistory.h"

#include "common/core/DirectoryStore.h"
#include "common/core/UndoRows.h"
#include "manager/undo/UndoTexts.h"

#include <algorithm>
#include <exception>

namespace vorla {

namespace {

QString testFolder;

// One step on the stack: its name, the number of its rows in the undo file
// and the group it was made in. It does no work itself (see UndoHistory).
class DirectoryStep : public QUndoCommand {
public:
    DirectoryStep(const QString &name, int step, int groupId) : m_step(step), m_groupId(groupId) { setText(name); }
    void undo() override {}
    void redo() override {}

    int step() const { return m_step; }
    int groupId() const { return m_groupId; }

private:
    int m_step;
    int m_groupId;
};

const DirectoryStep *stepAt(const QUndoStack &stack, int index)
{
    return static_cast<const DirectoryStep *>(stack.command(index));
}

} // namespace

UndoHistory::UndoHistory(QObject *parent) : QObject(parent)
{
    // The files of a program that died are removed at the next start, not
    // only when this one keeps its first step.
    removeAbandonedUndoFiles(testFolder.isEmpty() ? UndoRowFile::defaultFolder() : testFolder);
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::setFolderForTesting(const QString &folder)
{
    testFolder = folder;
}

QString UndoHistory::undoFilePath() const
{
    return m_file ? m_file->path() : QString();
}

UndoRowFile &UndoHistory::file()
{
    if (!m_file)
        m_file = std::make_unique<UndoRowFile>(testFolder);
    return *m_file;
}

bool UndoHistory::runStep(UndoHistory *history, DirectoryStore &store, int groupId, const StepWork &work)
{
    QString name;
    if (!history) {
        DirectoryStore::Transaction transaction(store);
        if (!work(nullptr, name))
            return false;
        transaction.commit();
        return true;
    }
    const int step = history->file().newStep();
    UndoRows rows(store, history->file(), step);
    if (!work(&rows, name))
        return false;
    rows.capture(UndoRows::Side::After);
    rows.commit();
    history->push(name, step, groupId);
    return true;
}

void UndoHistory::runAddingStep(UndoHistory *history, DirectoryStore &store, int groupId,
                                const std::function<void()> &work)
{
    if (!history) {
        work();
        return;
    }
    const qint64 lastGroup = store.lastIdHandedOut(RowKind::Group);
    const qint64 lastMember = store.lastIdHandedOut(RowKind::Member);
    std::exception_ptr failure;
    try {
        work();
    } catch (const DatabaseError &) {
        // A failed step is not kept, whatever it had made.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        const int step = history->file().newStep();
        UndoRows rows(store, history->file(), step);
        rows.nameRowsAddedUnder(groupId, lastGroup, lastMember);
        const int added = rows.namedCount(RowKind::Group) + rows.namedCount(RowKind::Member);
        if (added > 0) {
            rows.capture(UndoRows::Side::After);
            rows.commit();
            history->push(UndoTexts::StepImport + u' ' + QString::number(added) + UndoTexts::CountSuffix, step,
                          groupId);
        }
    } catch (...) {
        // The import's own failure is the one to report.
        if (!failure)
            throw;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void UndoHistory::push(const QString &name, int step, int groupId)
{
    m_stack.push(new DirectoryStep(name, step, groupId));
    m_steps.append(step);
    // A new step drops the ones that could have been done again.
    forgetDroppedSteps();
}

UndoHistory::Outcome UndoHistory::undo(DirectoryStore &store)
{
    return replay(store, true);
}

UndoHistory::Outcome UndoHistory::redo(DirectoryStore &store)
{
    return replay(store, false);
}

UndoHistory::Outcome UndoHistory::replay(DirectoryStore &store, bool undoing)
{
    const int index = undoing ? m_stack.index() - 1 : m_stack.index();
    if (index < 0 || index >= m_stack.count())
        return Outcome::Nothing;
    const DirectoryStep *step = stepAt(m_stack, index);
    const auto left = undoing ? UndoRows::Side::After : UndoRows::Side::Before;
    const auto wanted = undoing ? UndoRows::Side::Before : UndoRows::Side::After;
    bool matched = false;
    {
        UndoRows rows(store, file(), step->step());
        matched = rows.matches(left);
        if (matched) {
            rows.restore(wanted);
            // Uncommitted, the restore rolls back with the transaction.
            matched = rows.parentsHeld(wanted);
            if (matched)
                rows.commit();
        }
    }
    if (!matched) {
        // Rolled back: nothing was written. The steps that depend on this
        // one go with it.
        if (undoing)
            keepSteps(index + 1, m_stack.count());
        else
            keepSteps(0, index);
        return Outcome::Refused;
    }
    m_lastGroup = step->groupId();
    if (undoing)
        m_stack.undo();
    else
        m_stack.redo();
    return Outcome::Done;
}

void UndoHistory::keepSteps(int from, int to)
{
    struct Kept {
        QString name;
        int step;
        int groupId;
    };
    QList<Kept> kept;
    for (int i = from; i < to; ++i) {
        const DirectoryStep *step = stepAt(m_stack, i);
        kept.append({step->text(), step->step(), step->groupId()});
    }
    const int index = std::clamp(m_stack.index() - from, 0, to - from);
    m_stack.clear();
    for (const Kept &step : std::as_const(kept))
        m_stack.push(new DirectoryStep(step.name, step.step, step.groupId));
    while (m_stack.index() > index)
        m_stack.undo();
    forgetDroppedSteps();
}

void UndoHistory::forgetDroppedSteps()
{
    QList<int> live;
    for (int i = 0; i < m_stack.count(); ++i)
        live.append(stepAt(m_stack, i)->step());
    QList<int> dropped;
    for (const int step : std::as_const(m_steps))
        if (!live.contains(step))
            dropped.append(step);
    m_steps = live;
    if (dropped.isEmpty() || !m_file)
        return;
    try {
        m_file->forget(dropped);
    } catch (const std::exception &) {
        // Rows of dropped steps only take room in the file until it goes.
    }
}

void UndoHistory::clear()
{
    m_stack.clear();
    m_steps.clear();
    // A new file is made for the next step: emptying a cascade's images
    // row by row would take longer.
    m_file.reset();
}

} // namespace vorla
