#pragma once

#include <QByteArray>
#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

namespace kobaru {

// The kobaru command's subcommands. Each reads the arguments its parser has
// taken and returns the exit status; bad arguments throw UsageError (exit 2),
// any other failure throws and exits 1. A usage error's message is one line
// naming what is wrong ("missing --pdf PDF"); the command line adds the
// command's name and where its help is.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// One subcommand's arguments, as QCommandLineParser read them with the
// options that subcommand declares. The command line has checked that the
// positional arguments are as many as the command names.
class CommandArguments {
public:
    // valueNames: each option's value name as the help shows it ("PDF").
    CommandArguments(const QCommandLineParser &parser, QHash<QString, QString> valueNames)
        : m_parser(parser), m_valueNames(std::move(valueNames))
    {}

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
    // The usage error for the option --name that must be given.
    UsageError missing(const QString &name) const;

private:
    const QCommandLineParser &m_parser;
    QHash<QString, QString> m_valueNames;
};

// The name that stands for standard output or input in a stream's place.
inline const QString StandardStreamName = QStringLiteral("-");

// An output that may be standard output: named "-", the command writes it to
// a file of its own folder, and send() copies that file to standard output
// once it is written whole, so a failure sends nothing, as it leaves no file.
class StreamedOutput {
public:
    explicit StreamedOutput(const QString &name);
    ~StreamedOutput();
    StreamedOutput(const StreamedOutput &) = delete;
    StreamedOutput &operator=(const StreamedOutput &) = delete;

    bool isStandardOutput() const { return !m_folder.isEmpty(); }
    // The file the command writes.
    const QString &path() const { return m_path; }
    // Copies the written file to standard output; nothing for a named file.
    void send() const;

private:
    QString m_folder;
    QString m_path;
};

// Throws a usage error when more than one of names stands for standard
// output: the lists would run together there.
void checkOneStandardOutput(const QStringList &names);
// The whole of the file named name, or of standard input for "-".
QByteArray readInput(const QString &name);

int runCreate(const CommandArguments &arguments);
int runDemo(const CommandArguments &arguments);
int runGenerate(const CommandArguments &arguments);
int runExport(const CommandArguments &arguments);
int runSearch(const CommandArguments &arguments);
int runCleanup(const CommandArguments &arguments);
int runCheck(const CommandArguments &arguments);
int runCopy(const CommandArguments &arguments);
int runGrant(const CommandArguments &arguments);
int runIndex(const CommandArguments &arguments);
int runLdap(const CommandArguments &arguments);
// Writes the directory's LDAP entries under base to ldifPath ("-": standard
// output), whole or not at all.
void exportLdif(const QString &database, const QString &ldifPath, const QString &base);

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
