#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kobaru {

// The kobaru command's subcommands. Each takes the arguments after its name
// and returns the exit status; bad arguments throw UsageError (exit 2), any
// other failure throws and exits 1.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

int runCreate(const QStringList &arguments);
int runDemo(const QStringList &arguments);
int runGenerate(const QStringList &arguments);
int runExport(const QStringList &arguments);
int runSearch(const QStringList &arguments);
int runCleanup(const QStringList &arguments);

// Argument helpers for the subcommands.
// The one positional argument (a file), with no options left over.
QString takeOnlyFile(QStringList arguments);
// Removes "--name VALUE" or "--name=VALUE" and returns the value as a whole
// number within [minimum, maximum]; fallback when the option is absent.
int takeNumberOption(QStringList &arguments, const QString &name, int fallback, int minimum, int maximum);

} // namespace kobaru
