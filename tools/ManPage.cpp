// Writes kobaru's manual page (roff, section 1) from the help the built
// kobaru prints, so that the page says what the command says: the program's
// help gives the synopsis, the description and the options, each command's
// help ("kobaru help COMMAND") a section of COMMANDS.
//
// usage: kobaru_manpage_writer KOBARU OUTPUT
//
// The help's layout, which CommandLine.cpp makes: a first line "usage: ...",
// then the description up to a blank line, then blocks of a heading line
// ("Options:") and rows indented by two blanks, the name and its meaning
// apart by at least two blanks; a block without a heading is more
// description.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace {

struct Row {
    QString name;
    QString meaning;
};

struct Block {
    QString heading; // empty for a paragraph
    QStringList lines;
    QList<Row> rows;
};

struct Help {
    QString usage; // without "usage: "
    QList<Block> blocks;
};

QString run(const QString &kobaru, const QStringList &arguments)
{
    QProcess process;
    process.start(kobaru, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("%1 %2 failed: %3")
                .arg(kobaru, arguments.join(QLatin1Char(' ')), QString::fromUtf8(process.readAllStandardError()))
                .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

Help parseHelp(const QString &text)
{
    Help help;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("usage: ")))
        throw std::runtime_error("the help does not start with its usage line");
    help.usage = lines.takeFirst().mid(7);
    static const QRegularExpression rowPattern(QStringLiteral("^  (\\S.*?)\\s{2,}(\\S.*)$"));
    Block block;
    const auto finish = [&] {
        if (!block.lines.isEmpty() || !block.rows.isEmpty())
            help.blocks.append(block);
        block = Block();
    };
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) {
            finish();
            continue;
        }
        const QRegularExpressionMatch row = rowPattern.match(line);
        if (row.hasMatch() && !block.heading.isEmpty()) {
            block.rows.append({row.captured(1), row.captured(2)});
        } else if (block.lines.isEmpty() && block.rows.isEmpty() && block.heading.isEmpty()
                   && line.endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char(' '))) {
            block.heading = line.chopped(1);
        } else {
            block.lines.append(line.trimmed());
        }
    }
    finish();
    return help;
}

// Text as roff reads it literally: backslashes escaped, and every dash of a
// word that starts with one (an option, "-" for standard input) the minus
// sign, so that it can be copied into a command line.
QString escaped(const QString &text)
{
    QString out;
    bool inOption = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && (i == 0 || !text.at(i - 1).isLetterOrNumber()))
            inOption = true;
        else if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            inOption = false;
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\e");
        else if (c == QLatin1Char('-') && inOption)
            out += QStringLiteral("\\-");
        else
            out += c;
    }
    return out;
}

// An escaped line that roff does not read as a request.
QString guarded(const QString &line)
{
    return (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\''))) ? QStringLiteral("\\&") + line
                                                                                     : line;
}

QString textLine(const QString &text)
{
    return guarded(escaped(text));
}

// Options in bold, the names that stand for a value (all capitals) in
// italics, the rest as it stands.
QString marked(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("(-{1,2}[a-z][a-z-]*)|\\b([A-Z]+)\\b"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += escaped(text.mid(from, match.capturedStart() - from));
        const bool option = match.capturedLength(1) > 0;
        out += (option ? QStringLiteral("\\fB") : QStringLiteral("\\fI")) + escaped(match.captured())
               + QStringLiteral("\\fR");
        from = match.capturedEnd();
    }
    return guarded(out + escaped(text.mid(from)));
}

void writeParagraph(QTextStream &page, const QStringList &lines)
{
    for (const QString &line : lines)
        page << textLine(line) << '\n';
}

void writeRows(QTextStream &page, const QList<Row> &rows)
{
    for (const Row &row : rows)
        page << ".TP\n" << marked(row.name) << '\n' << textLine(row.meaning) << '\n';
}

// The program's name and what follows it in bold and marked.
void writeSynopsis(QTextStream &page, const QString &usage, const QString &words)
{
    page << ".B " << escaped(words) << '\n' << marked(usage.mid(words.size()).trimmed()) << '\n';
}

QString manualPage(const QString &kobaru)
{
    const QString version = run(kobaru, {QStringLiteral("--version")}).trimmed();
    const Help program = parseHelp(run(kobaru, {QStringLiteral("--help")}));
    QString text;
    QTextStream page(&text);
    page << ".\\\" Written by kobaru_manpage_writer from the help of " << version << "; do not edit.\n"
         << ".TH KOBARU 1 \"\" \"" << escaped(version) << "\" \"User Commands\"\n"
         << ".SH NAME\n"
         << "kobaru \\- administer Kobaru telephone directories\n"
         << ".SH SYNOPSIS\n";
    writeSynopsis(page, program.usage, QStringLiteral("kobaru"));
    page << ".br\n.B kobaru help\n.I COMMAND\n.br\n.B kobaru \\-\\-version\n";

    QList<Row> commands;
    QList<Row> options;
    QList<QStringList> paragraphs;
    for (const Block &block : program.blocks) {
        if (block.heading == QLatin1String("Commands"))
            commands = block.rows;
        else if (block.heading == QLatin1String("Options"))
            options = block.rows;
        else if (block.heading.isEmpty())
            paragraphs.append(block.lines);
    }
    if (commands.isEmpty())
        throw std::runtime_error("the help lists no commands");
    page << ".SH DESCRIPTION\n";
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            page << ".PP\n";
        writeParagraph(page, paragraphs.at(i));
    }
    page << ".SH OPTIONS\n";
    writeRows(page, options);

    page << ".SH COMMANDS\n";
    for (const Row &row : commands) {
        const QString name = row.name.section(QLatin1Char(' '), 0, 0);
        const Help command = parseHelp(run(kobaru, {QStringLiteral("help"), name}));
        page << ".SS " << escaped(name) << '\n';
        writeSynopsis(page, command.usage, QStringLiteral("kobaru ") + name);
        for (const Block &block : command.blocks) {
            if (block.heading.isEmpty()) {
                page << ".PP\n";
                writeParagraph(page, block.lines);
                continue;
            }
            QList<Row> rows;
            // Every command takes --help; OPTIONS says so once.
            for (const Row &option : block.rows)
                if (!option.name.contains(QLatin1String("--help")))
                    rows.append(option);
            if (!rows.isEmpty()) {
                page << ".PP\n" << escaped(block.heading) << ":\n";
                writeRows(page, rows);
            }
        }
    }
    page << ".SH \"SEE ALSO\"\n"
         << ".BR Vorla (1),\n"
         << ".BR Phone (1)\n";
    page.flush();
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: kobaru_manpage_writer KOBARU OUTPUT\n");
        return 2;
    }
    try {
        const QString page = manualPage(arguments.at(1));
        QSaveFile file(arguments.at(2));
        if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0 || !file.commit())
            throw std::runtime_error("cannot write " + arguments.at(2).toStdString() + ": "
                                     + file.errorString().toStdString());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kobaru_manpage_writer: %s\n", error.what());
        return 1;
    }
    return 0;
}
