// The command line of kobaru: the table of subcommands with their options,
// the help made from it, and the one place where a bad argument becomes one
// line naming it, a pointer to the help and exit status 2, as Debian's tools
// do. QCommandLineParser reads the arguments, first the program's (up to the
// subcommand's name), then the subcommand's, options and positional
// arguments in any order ("--" ends the options).
//
// A new subcommand is one row of the table in commands(): its name, its
// positional arguments (each required, in order), a summary for the
// program's help, its options' usage and description for its own help, its
// options, and the run... function that Commands.h declares. The help, the
// usage errors and the manual page (tools/ManPage.cpp reads the help) follow
// from the row.
#include "tools/commands/Commands.h"

#include "common/core/CoreTexts.h"
#include "common/core/DatabaseError.h"
#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <exception>
#include <utility>

namespace kobaru {

namespace {

struct Option {
    const char *name;
    const char *valueName;
    const char *description;
};

struct Command {
    const char *name;
    // The positional arguments, each required, in order, blank-separated.
    const char *arguments;
    const char *summary;
    // The command's help: its options in its usage line, then what it does.
    const char *optionUsage;
    const char *description;
    QList<Option> options;
    int (*run)(const CommandArguments &arguments);
    // Whether it reads or writes the whole directory: on a server one of its
    // statements may sort or write all of it, so it waits longer for an
    // answer than a single request does.
    bool wholeDirectory = false;
};

const QList<Command> &commands()
{
    static const QList<Command> table{
        {"create",
         "LOCATION",
         "write an empty directory database",
         "[--viewer-role ROLE]",
         "Writes an empty directory database to LOCATION: a file, which must not exist\n"
         "yet, or a PostgreSQL URI (postgresql://user@host/dbname), whose database must\n"
         "hold no directory yet, be UTF8 and have a real LC_CTYPE (not C or POSIX).\n"
         "On a server, only the database's owner may create, and only the owner and\n"
         "ROLE may connect; --viewer-role lets ROLE read the directory and write memos\n"
         "only.",
         {{"viewer-role", "ROLE", "the server role of the viewers' logins"}},
         runCreate},
        {"demo",
         "FILE",
         "write a sample organisation",
         "",
         "Writes a sample organisation to FILE, which must not exist yet.",
         {},
         runDemo},
        {"generate",
         "FILE",
         "write a large directory for benchmarks",
         "[--groups N] [--members M] [--depth D]",
         "Writes a large directory for benchmarks to FILE, which must not exist yet.\n"
         "The same options give the same directory.",
         {{"groups", "N", "the number of groups (5000 unless given)"},
          {"members", "M", "the number of members (100000 unless given)"},
          {"depth", "D", "the levels of groups (4 unless given)"}},
         runGenerate,
         true},
        {"export",
         "FILE",
         "write the phone lists in code page 932",
         "--group CSV --member CSV [--block CSV [--rows R] [--cols C]] | --vcard VCF [--vcard-version V] "
         "| --ldif LDIF --base DN",
         "Writes the phone lists of the directory FILE in code page 932, replacing\n"
         "existing ones: all of them or, on a failure, none. Every list is written\n"
         "and flushed to the disk before the first is renamed into place; then they\n"
         "are renamed one after another, so only a crash within those renames can\n"
         "leave new lists beside old ones. A damaged FILE (SQLite's full integrity\n"
         "check), or a list that would be written over FILE or over another list,\n"
         "writes none. With --vcard alone, writes instead one vCard (4.0, or 3.0 for\n"
         "phones and mail programs that read only that) for every member the tree\n"
         "reaches and for every group with a number or fax, whole or not at all: a\n"
         "telephone number as TEL, a mail address as EMAIL, a web address or a file\n"
         "as URL. With --ldif and --base alone, writes instead the entries that\n"
         "ldap sync keeps under DN as LDIF (RFC 2849), whole or not at all, for slapadd\n"
         "or ldapadd; DN itself is not written. A list, VCF or LDIF named - goes to\n"
         "standard output, one at a time.",
         {{"group", "CSV", "the list of groups"},
          {"member", "CSV", "the list of members"},
          {"block", "CSV", "the list in blocks of R rows by C columns"},
          {"rows", "R", "the rows of a block, 2 to 101 (20 unless given)"},
          {"cols", "C", "the columns of a block, 2 to 101 (4 unless given)"},
          {"vcard", "VCF", "the vCard file, on its own"},
          {"vcard-version", "V", "3.0 or 4.0, the vCard version (4.0 unless given)"},
          {"ldif", "LDIF", "the LDIF file, with --base alone"},
          {"base", "DN", "the DN the LDIF's entries stand under"}},
         runExport,
         true},
        {"print",
         "FILE",
         "write the phone lists as printed pages in a PDF file",
         "--pdf PDF [--list groups|members|blocks] [--rows R --cols C] [--paper A4|A3] [--landscape]",
         "Writes one of the phone lists of the directory FILE as printed pages, the\n"
         "lines of the export's list of the same name, to a PDF file: all of it or,\n"
         "on a failure, none. The block list puts one block on a page. A PDF named -\n"
         "goes to standard output.",
         {{"pdf", "PDF", "the PDF file"},
          {"list", "LIST", "groups, members or blocks (blocks unless given)"},
          {"rows", "R", "the rows of a block, 2 to 101 (20 unless given)"},
          {"cols", "C", "the columns of a block, 2 to 101 (4 unless given)"},
          {"paper", "PAPER", "A4 or A3 (A4 unless given)"},
          {"landscape", "", "turn the paper (upright unless given)"}},
         runPrint,
         true},
        {"import",
         "FILE",
         "add the cards of a vCard file as members",
         "--vcard VCF --group ID [--by-org] [--skip-duplicates]",
         "Adds one member to the group ID of the directory FILE for every card of\n"
         "the vCard file VCF (versions 2.1, 3.0 and 4.0, in UTF-8 with or without\n"
         "its byte-order mark, UTF-16 or Shift_JIS): all of them or, when a card\n"
         "cannot be read, none. Cards of organisations are left out. A card's first\n"
         "work number (else its first number, mail or web address) is the member's\n"
         "number, a tel: URI's extension written after it; its memo gets the card's\n"
         "note, then one a line: each further number after its kind in Japanese\n"
         "(mobile, home, fax, work or other), the addresses, and after their\n"
         "Japanese labels ORG (unless it is the path of the member's group),\n"
         "TITLE, the name's reading and the categories. A card without a name is\n"
         "named by its ORG, else by its number. With --by-org, a card with an ORG\n"
         "goes to the subgroups of ID that its path names (ORG:Head office;General\n"
         "affairs), made where they are missing. A card alike in name and number to\n"
         "a member already in its group is added and counted, or with\n"
         "--skip-duplicates left out. A VCF named - is read from standard input.",
         {{"vcard", "VCF", "the vCard file"},
          {"group", "ID", "the group the members go to (0 is the root)"},
          {"by-org", "", "place each card in the subgroups its ORG names"},
          {"skip-duplicates", "", "leave out the cards alike to members already there"}},
         runImport,
         true},
        {"search",
         "FILE KEY",
         "print the members whose name contains KEY",
         "[--number]",
         "Prints the members of the directory FILE whose name contains KEY, in the\n"
         "search window's order: group, name, number and memo mark, tab-separated\n"
         "UTF-8. An empty KEY finds nothing. With --number, the members whose number\n"
         "contains KEY, both read without blanks, dashes and brackets. A KEY that\n"
         "starts with a dash follows \"--\" (kobaru search FILE -- -12).",
         {{"number", "", "search the numbers instead of the names"}},
         runSearch},
        {"copy",
         "FROM TO",
         "copy a whole directory between two locations",
         "[--viewer-role ROLE]",
         "Copies the directory at FROM to TO, a file or a server database each: every\n"
         "row with its ID, sort number and fields. TO must not hold a directory yet (no\n"
         "file; no tables in the database); it is written all at once or not at all,\n"
         "and its IDs go on past every ID FROM ever handed out. On a server, only the\n"
         "database's owner may copy into it, and only the owner and ROLE may connect;\n"
         "--viewer-role lets ROLE read the directory and write memos only.",
         {{"viewer-role", "ROLE", "the server role of the viewers' logins"}},
         runCopy,
         true},
        {"grant",
         "LOCATION ROLE",
         "let a server role read a directory and write memos",
         "[--revoke]",
         "Lets ROLE connect to the server directory LOCATION, read it and write\n"
         "members' memos, and nothing else, as create --viewer-role does; with\n"
         "--revoke, takes all of that back. Run by the database's owner. A directory\n"
         "made by an older create first gets the writers' turn and the memo function,\n"
         "and the role loses the column grant it had; run grant for each of its roles.",
         {{"revoke", "", "take the role's grants back"}},
         runGrant},
        {"index",
         "LOCATION",
         "make the indexes a server directory's searches use",
         "",
         "Makes the indexes that serve the name and number searches of the server\n"
         "directory LOCATION (pg_trgm trigram indexes, for keys of three characters\n"
         "or more, and an index of the names' characters and character pairs, for\n"
         "name keys of one or two) where they are missing, as create and copy make\n"
         "them. Run by the database's owner; writers wait while the indexes are\n"
         "built. Running it again changes nothing.",
         {},
         runIndex,
         true},
        {"ldap",
         "sync LOCATION",
         "keep an LDAP server's entries equal to the directory",
         "--uri URI --base DN [--bind-dn DN --password-file FILE] [--starttls] [--with-memos] [--dry-run]",
         "Makes the entries under DN on the LDAP server URI equal to the directory\n"
         "LOCATION, for desk phones, mail programs and softphones that look numbers up\n"
         "over LDAP: a group is an organizationalUnit ou=gID, nested as the tree is,\n"
         "with its name as description and its TEL and FAX; a member an inetOrgPerson\n"
         "uid=mID under its group with its name as cn, sn and displayName and its\n"
         "number as telephoneNumber, mail or labeledURI. Every entry it writes has\n"
         "businessCategory: kobaru, and only such entries are changed or deleted;\n"
         "a rename is a modify, a move a modrdn. Separators (\"-\") and members\n"
         "without a name are left out and counted. It prints how many entries it\n"
         "added, changed, moved and deleted; --dry-run prints the same and changes\n"
         "nothing. Without --bind-dn it binds with SASL EXTERNAL (on ldapi://);\n"
         "with it, by a simple bind with the first line of FILE, which nobody but\n"
         "its owner may read, over ldaps://, ldapi:// or ldap:// with --starttls\n"
         "(certificates checked as libldap's ldap.conf says). A failure names its\n"
         "cause in one line; what was applied before stays, the next run completes\n"
         "it.",
         {{"uri", "URI", "the server: ldapi://, ldaps:// or ldap://"},
          {"base", "DN", "the entry the directory's entries stand under"},
          {"bind-dn", "DN", "bind as DN by a simple bind (SASL EXTERNAL unless given)"},
          {"password-file", "FILE", "the file whose first line is the bind DN's password"},
          {"starttls", "", "start TLS on an ldap:// URI before binding"},
          {"with-memos", "", "write the members' memos as description"},
          {"dry-run", "", "count the changes without making them"}},
         runLdap,
         true},
        {"cleanup",
         "FILE",
         "remove the groups and members the tree cannot reach",
         "",
         "Removes the groups and members that the tree of the directory FILE cannot\n"
         "reach. A damaged FILE is refused and left as it is.",
         {},
         runCleanup,
         true},
        {"check",
         "FILE",
         "check the directory file for damage",
         "",
         "Runs SQLite's full integrity check on the directory FILE and prints \"ok\",\n"
         "exit 0, or one problem a line, exit 1. FILE is only read. On a server\n"
         "location only the two tables and their fields are checked.",
         {},
         runCheck,
         true},
    };
    return table;
}

QString answerWaitHelp(const Command &command)
{
    if (command.wholeDirectory)
        return QStringLiteral("\nOn a server it waits up to %1 s for each answer of the server, longer than\n"
                              "other commands (%2 s): it works on the whole directory.")
            .arg(DirectoryStore::WholeDirectoryAnswerDeadlineMs / 1000)
            .arg(DirectoryStore::ServerAnswerDeadlineMs / 1000);
    return QStringLiteral("\nOn a server it waits up to %1 s for each answer of the server.")
        .arg(DirectoryStore::ServerAnswerDeadlineMs / 1000);
}

using Row = std::pair<QString, QString>;

// Two columns, the second one lined up.
QString columns(const QList<Row> &rows)
{
    qsizetype width = 0;
    for (const Row &row : rows)
        width = std::max(width, row.first.size());
    QString text;
    for (const auto &[left, right] : rows)
        text += QStringLiteral("  ") + left.leftJustified(width + 3) + right + QLatin1Char('\n');
    return text;
}

const Row HelpRow{QStringLiteral("-h, --help"), QStringLiteral("show this help")};

QCommandLineOption helpOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
}

QString programHelp()
{
    QList<Row> rows;
    for (const Command &command : commands())
        rows.append({QLatin1String(command.name) + QLatin1Char(' ') + QLatin1String(command.arguments),
                     QLatin1String(command.summary)});
    return QStringLiteral("usage: kobaru COMMAND ARGUMENTS\n"
                          "The administrator's command for Kobaru directory databases.\n\n"
                          "Commands:\n")
           + columns(rows) + QStringLiteral("\nOptions:\n")
           + columns({HelpRow, {QStringLiteral("--version"), QStringLiteral("show the version of kobaru")}})
           + QStringLiteral("\ncreate, demo and generate never change an existing FILE. Bad arguments\n"
                            "exit with 2, failures with 1. \"kobaru help COMMAND\" or \"kobaru COMMAND\n"
                            "--help\" describes a command; its options and arguments go in any order.\n"
                            "A LOCATION or FILE may also be a PostgreSQL URI; a password in it is refused.\n");
}

QString commandHelp(const Command &command)
{
    QList<Row> rows;
    for (const Option &option : command.options)
        rows.append(
            {QStringLiteral("--%1 %2").arg(QLatin1String(option.name), QLatin1String(option.valueName)).trimmed(),
             QLatin1String(option.description)});
    rows.append(HelpRow);
    const QString usage = QStringLiteral("usage: kobaru %1 %2 %3")
                              .arg(QLatin1String(command.name), QLatin1String(command.arguments),
                                   QLatin1String(command.optionUsage));
    return usage.trimmed() + QLatin1Char('\n') + QLatin1String(command.description) + answerWaitHelp(command)
           + QStringLiteral("\n\nOptions:\n") + columns(rows);
}

const Command *commandNamed(const QString &name)
{
    for (const Command &command : commands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

// The help or the version, on standard output: asked for, so not an error.
int printOut(const QString &text)
{
    QTextStream(stdout) << text;
    return 0;
}

// One line naming what is wrong and where the help is, on standard error.
// command: the subcommand's name, empty for the program's own arguments.
int usageError(const QString &problem, const QString &command = QString())
{
    const QString program = command.isEmpty() ? QStringLiteral("kobaru") : QStringLiteral("kobaru ") + command;
    QTextStream(stderr) << program << ": " << problem << Qt::endl << "Try '" << program << " --help'." << Qt::endl;
    return 2;
}

// What QCommandLineParser found wrong, in the words of the usage errors.
QString parseProblem(const QCommandLineParser &parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString &name = unknown.first();
        return QStringLiteral("unknown option: ") + (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"))
               + name;
    }
    QString text = parser.errorText().trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

// The first positional argument that is missing, or the ones too many.
QString countProblem(const QStringList &names, const QStringList &given)
{
    if (given.size() < names.size())
        return QStringLiteral("missing ") + names.at(given.size());
    const QStringList extra = given.mid(names.size());
    return QStringLiteral("unexpected argument%1: %2")
        .arg(extra.size() > 1 ? QStringLiteral("s") : QString(), extra.join(QLatin1Char(' ')));
}

// arguments: the command's name, in the program's place, and its arguments.
int runCommand(const Command &command, const QStringList &arguments)
{
    const QString name = QLatin1String(command.name);
    QCommandLineParser parser;
    const QCommandLineOption help = helpOption();
    parser.addOption(help);
    QHash<QString, QString> valueNames;
    // An option without a value name is a switch.
    for (const Option &option : command.options) {
        parser.addOption(QCommandLineOption(QLatin1String(option.name), QLatin1String(option.description),
                                            QLatin1String(option.valueName)));
        valueNames.insert(QLatin1String(option.name), QLatin1String(option.valueName));
    }
    if (!parser.parse(arguments))
        return usageError(parseProblem(parser), name);
    if (parser.isSet(help))
        return printOut(commandHelp(command));
    const QStringList names = QString::fromLatin1(command.arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != names.size())
        return usageError(countProblem(names, positional), name);
    // A location with a password in it is refused before anything connects;
    // every positional argument but a search's KEY names a location.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) != QStringLiteral("KEY") && locationHasPassword(positional.at(i))) {
            QTextStream(stderr) << "kobaru: " << CoreTexts::PasswordInLocationFirst << Qt::endl
                                << "kobaru: " << CoreTexts::PasswordInLocationSecond << Qt::endl;
            return 2;
        }
    }
    try {
        for (const Option &option : command.options) {
            if (parser.values(QLatin1String(option.name)).size() > 1)
                throw UsageError(QStringLiteral("--%1 is given more than once").arg(QLatin1String(option.name)));
        }
        if (command.wholeDirectory)
            DirectoryStore::setServerAnswerDeadlineMs(DirectoryStore::WholeDirectoryAnswerDeadlineMs);
        return command.run(CommandArguments(parser, valueNames));
    } catch (const UsageError &error) {
        return usageError(QString::fromStdString(error.what()), name);
    } catch (const std::exception &error) {
        // Without Qt's PostgreSQL driver no server location opens, whichever
        // command asked: the store's words name the package to install.
        const auto *databaseError = dynamic_cast<const DatabaseError *>(&error);
        if (databaseError && databaseError->kind() == DatabaseError::Kind::DriverMissing)
            QTextStream(stderr) << "kobaru: " << databaseError->detail() << Qt::endl;
        else
            QTextStream(stderr) << "kobaru " << name << ": " << QString::fromStdString(error.what()) << Qt::endl;
        return 1;
    }
}

} // namespace

int runCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help = helpOption();
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, version});
    // From the command's name on, the arguments are the command's to read.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments))
        return usageError(parseProblem(parser));
    QStringList rest = parser.positionalArguments();
    // "kobaru help COMMAND" and "kobaru --help COMMAND" alike.
    const bool helpAsked = parser.isSet(help) || (!rest.isEmpty() && rest.first() == QStringLiteral("help"));
    if (helpAsked) {
        if (!parser.isSet(help))
            rest.removeFirst();
        if (rest.isEmpty())
            return printOut(programHelp());
        const Command *command = commandNamed(rest.first());
        if (!command)
            return usageError(QStringLiteral("unknown command: %1").arg(rest.first()));
        if (rest.size() > 1)
            return usageError(countProblem({QStringLiteral("COMMAND")}, rest));
        return printOut(commandHelp(*command));
    }
    if (parser.isSet(version))
        return printOut(QStringLiteral("kobaru %1\n").arg(QCoreApplication::applicationVersion()));
    if (rest.isEmpty())
        return usageError(QStringLiteral("missing COMMAND"));
    const Command *command = commandNamed(rest.first());
    if (!command)
        return usageError(QStringLiteral("unknown command: %1").arg(rest.first()));
    return runCommand(*command, rest);
}

} // namespace kobaru
