#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace kobaru {

// The kobaru command's subcommands. Each reads the arguments its parser has
// taken and returns the exit status; bad arguments throw UsageError (exit 2),
// any other failure throws and exits 1.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// One subcommand's arguments, as QCommandLineParser read them with the
// options that subcommand declares.
class CommandArguments {
public:
    explicit CommandArguments(const QCommandLineParser &parser) : m_parser(parser) {}

    QStringList positional() const { return m_parser.positionalArguments(); }
    // Whether the switch --name was given.
    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    // The one positional argument (a file).
    QString onlyFile() const;
    // The value of --name as a whole number within [minimum, maximum];
    // fallback when the option is absent.
    int number(const QString &name, int fallback, int minimum, int maximum) const;
    // The file named by --name; nothing when the option is absent.
    std::optional<QString> fileOption(const QString &name) const;
    QString requiredFileOption(const QString &name) const;
    // The value of --name, which may not be empty; nothing when it is absent.
    std::optional<QString> textOption(const QString &name) const;
    // The value of --name; fallback when the option is absent.
    QString text(const QString &name, const QString &fallback) const;

private:
    const QCommandLineParser &m_parser;
};

int runCreate(const CommandArguments &arguments);
int runDemo(const CommandArguments &arguments);
int runGenerate(const CommandArguments &arguments);
int runExport(const CommandArguments &arguments);
int runSearch(const CommandArguments &arguments);
int runCleanup(const CommandArguments &arguments);
int runCheck(const CommandArguments &arguments);
int runCopy(const CommandArguments &arguments);
int runGrant(const CommandArguments &arguments);

// Throws, naming the path, when an output would be written over the
// directory database, a file SQLite keeps beside it, or another output.
void checkOutputs(const QString &database, const QStringList &outputs);
int runPrint(const CommandArguments &arguments);
int runImport(const CommandArguments &arguments);

// Reads the whole command line (the program first), runs the subcommand it
// names and returns the exit status: 0 when done or when the help or the
// version was asked for, 1 on a failure, 2 on bad arguments.
int runCommandLine(const QStringList &arguments);

} // namespace kobaru
