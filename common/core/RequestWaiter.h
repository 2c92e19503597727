#pragma once

#include <QString>

#include <functional>

// How the program waits while the directory store talks to its file or its
// server (opening a connection, preparing and running a statement). The
// store hands every such request to the waiter installed here; the plain
// one, for the administrator's command and the tests, runs it on the
// calling thread and blocks. A window program installs one that runs the
// request on a thread of its own while the window's thread keeps its
// windows painted (common/ui/WindowRequestWaiter.h). The store reads the
// rows on the calling thread either way, so no code of a window ever runs
// on another thread.
class RequestWaiter {
public:
    virtual ~RequestWaiter() = default;
    // Runs request to its end and gives its answer.
    virtual bool wait(const std::function<bool()> &request) = 0;
};

// nullptr puts back the plain one. The installer keeps the waiter alive
// while it is installed.
void installRequestWaiter(RequestWaiter *waiter);
RequestWaiter &requestWaiter();

// A command that works on the whole directory (an export, an import, the
// cleanup, a copy), for the length of a scope: a window program shows the
// please-wait window with text when one of its requests keeps it waiting.
class LongCommand {
public:
    explicit LongCommand(const QString &text);
    ~LongCommand();
    LongCommand(const LongCommand &) = delete;
    LongCommand &operator=(const LongCommand &) = delete;

    // The text of the innermost long command of the calling thread; null
    // outside one.
    static QString currentText();

private:
    QString m_previous;
};
