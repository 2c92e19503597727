#pragma once

#include <QString>

#include <memory>

class QWidget;
class frmMessage;

namespace vorla {

// The file chooser as the File menu uses it: caption "ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙを開く",
// pattern "*.mdb", preset with the given path; returns strSelectedFile after
// the modal show (the preset when the user closed the chooser). Tests drive
// it through frmSource::setTestDriver.
QString chooseDatabaseFile(QWidget *owner, const QString &preset);

// The please-wait window with one text, shown and painted on construction,
// closed on destruction.
class PleaseWait {
public:
    PleaseWait(QWidget *owner, const QString &text);
    ~PleaseWait();
    PleaseWait(const PleaseWait &) = delete;
    PleaseWait &operator=(const PleaseWait &) = delete;

private:
    std::unique_ptr<frmMessage> m_window;
};

} // namespace vorla
