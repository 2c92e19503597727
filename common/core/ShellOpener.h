#pragma once

#include <QString>

// Opens a document or an address with the program the desktop registers for
// it. The result follows the Windows convention the callers test: above 32
// on success, 32 or below on failure. Nothing is ever run through a shell.
class ShellOpener {
public:
    static constexpr int OpenFailed = 2;  // "file not found"
    static constexpr int OpenSucceeded = 42;

    virtual ~ShellOpener() = default;
    virtual int open(const QString &target) = 0;
};

// The opener in use. The programs install the desktop's; without one (the
// command-line tool, a test that installs none) nothing opens and every
// target fails as a missing file.
ShellOpener &shellOpener();
void installShellOpener(ShellOpener *opener);
