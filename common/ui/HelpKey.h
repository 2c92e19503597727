#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;

// Which manual page explains which window of one program.
struct HelpPages {
    // The program's own help file, looked for in the program folder.
    QString helpFileName;
    // The main window's page, also for a window named nowhere below.
    QString mainPage;
    // The page that explains the program's message boxes.
    QString messagePage;
    // Pages by the window's object name ("frmPropaty").
    QHash<QString, QString> windowPages;
};

// The manual page for a window: its own, else that of the window it belongs
// to, else the main window's.
QString helpPageFor(const HelpPages &pages, const QWidget *window);

// Opens what the help command opens (helpTarget) for that window.
void openHelpFor(const HelpPages &pages, const QWidget *window);

// The help command of a main window: the window that has the keyboard may be
// another one, since a tool window's keys reach its main window's commands
// (Phone's menu windows); without one, the main window.
void openHelpForKeyboardWindow(const HelpPages &pages, const QWidget *mainWindow);

// F1 in every window of the program while it lives: opens the help of the
// window that has the keyboard. The main window's own F1 command (its Help
// menu) takes the key there first, so this sees F1 only in the other windows:
// the dialogs, the search windows, the menu windows and the message boxes.
class HelpKey final : public QObject {
public:
    explicit HelpKey(HelpPages pages);
    ~HelpKey() override;

    HelpKey(const HelpKey &) = delete;
    HelpKey &operator=(const HelpKey &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpPages m_pages;
};
