#pragma once

#include "common/core/ShellOpener.h"

#include <QStringList>

// Records what would be opened and answers with a fixed result.
class RecordingShellOpener final : public ShellOpener {
public:
    RecordingShellOpener() { installShellOpener(this); }
    ~RecordingShellOpener() override { installShellOpener(nullptr); }

    int open(const QString &target) override
    {
        opened.append(target);
        return result;
    }

    QStringList opened;
    int result = OpenSucceeded;
};
