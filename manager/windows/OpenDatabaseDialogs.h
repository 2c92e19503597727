#pragma once

#include <QString>

class QWidget;

namespace vorla {

// The file chooser as the File menu uses it: caption "ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙを開く",
// pattern "*.mdb", preset with the given path; returns strSelectedFile after
// the modal show (the preset when the user closed the chooser). Tests drive
// it through frmSource::setTestDriver.
QString chooseDatabaseFile(QWidget *owner, const QString &preset);

} // namespace vorla
