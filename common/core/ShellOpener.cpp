#include "common/core/ShellOpener.h"

namespace {

ShellOpener *installedOpener = nullptr;

class NoShellOpener final : public ShellOpener {
public:
    int open(const QString &) override { return OpenFailed; }
};

} // namespace

ShellOpener &shellOpener()
{
    if (installedOpener)
        return *installedOpener;
    static NoShellOpener none;
    return none;
}

void installShellOpener(ShellOpener *opener)
{
    installedOpener = opener;
}
