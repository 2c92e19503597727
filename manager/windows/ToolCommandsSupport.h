#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>

namespace vorla {

class MainWindowContext;

// What the Tools commands' files share.
namespace toolcommands {

// Lets pending window messages run while a long command works.
void letMessagesRun();

// The main window is disabled for the length of a long command.
class MainWindowDisabled {
public:
    explicit MainWindowDisabled(MainWindowContext &main);
    ~MainWindowDisabled();
    MainWindowDisabled(const MainWindowDisabled &) = delete;
    MainWindowDisabled &operator=(const MainWindowDisabled &) = delete;

private:
    QPointer<QWidget> m_window;
};

// The vCard file chosen in the file chooser, preset with path; empty when
// the user closed it or left the box empty.
QString chooseVCardFile(QWidget *owner, const QString &caption, const QString &path);

// The box of a command that failed on the directory, as ShowDatabaseError
// shows the failure (the damaged-file box, or the database box naming who
// holds the directory). Shown after the please-wait window has gone, so it
// is not hidden behind it.
void showFailure(const std::exception_ptr &failure);

} // namespace toolcommands

} // namespace vorla
