#pragma once

#include <QString>
#include <QUrl>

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

// The opener in use; installShellOpener(nullptr) restores the desktop's.
ShellOpener &shellOpener();
void installShellOpener(ShellOpener *opener);

// What the desktop opener would hand to the desktop: an existing file, an
// address with a scheme, or a "www." address as a web address. Anything else
// (an extension number such as "1234", a blank) gives an empty URL.
QUrl desktopTargetFor(const QString &target);
