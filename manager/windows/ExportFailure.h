#pragma once

#include <QString>

#include <exception>

namespace vorla {

// The box of an export that failed: the damaged-file box when the directory
// it reads was found damaged, else the export's own box (text and title, OK,
// information icon). A caller shows it after its store has closed, so the
// file is not held open while the box waits for the user.
void showExportFailed(const std::exception &failure, const QString &text, const QString &title);

} // namespace vorla
