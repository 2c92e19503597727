#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file chooser as the File menu uses it: caption, pattern and the preset
// path go in, strSelectedFile comes out after the modal show (the preset
// when the user closed the chooser).
QString chooseDatabaseFile(QWidget *owner, const QString &preset);

// Replaces the chooser for tests; an empty function restores it.
using DatabaseFileChooser = std::function<QString(const QString &preset)>;
void setDatabaseFileChooser(DatabaseFileChooser chooser);

// The please-wait window with one text, shown and painted on construction,
// closed on destruction.
class PleaseWait {
public:
    PleaseWait(QWidget *owner, const QString &text);
    ~PleaseWait();
    PleaseWait(const PleaseWait &) = delete;
    PleaseWait &operator=(const PleaseWait &) = delete;
};
