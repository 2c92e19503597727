// tools.vcard.import and tools.vcard.import.note: kobaru import of a vCard
// file of 100,000 cards (times the scale) into a new directory, and of one
// card whose quoted-printable NOTE is 3 MB (times the scale) of soft-broken
// lines, which the import reads whole before it refuses the memo as too
// long. The limit of the first reads the same fixed card layout line by
// line and inserts the same rows with bare SQLite in one transaction; the
// limit of the second joins the soft line breaks, decodes the value and
// counts its characters in one pass. Both routes must give the same rows, or
// the same refusal.
#include "bench/BareDatabase.h"
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/MemoText.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/VCardImport.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace vorla;

namespace {

constexpr int Runs = 3;
constexpr int Cards = 100000;
constexpr qsizetype NoteBytes = 3 * 1024 * 1024;
// The width of a quoted-printable line, as mail programs and phones write it.
constexpr int QuotedPrintableLine = 76;

const QDateTime Now(QDate(2026, 12, 24), QTime(9, 0, 0));

// Cards as a mail program writes them: a name and its parts, an ORG, a work
// number, a mobile number, a mail address and a note.
QByteArray manyCards(int count)
{
    QByteArray file;
    file.reserve(qsizetype(count) * 220);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray digits = QByteArray::number(i % 10000).rightJustified(4, '0');
        file += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田" + n + ";太郎;;;\r\nFN:山田" + n
                + " 太郎\r\nORG:本社;営業部\r\nTEL;TYPE=WORK,VOICE:03-1234-" + digits + "\r\nTEL;TYPE=CELL:090-0000-"
                + digits + "\r\nEMAIL;TYPE=INTERNET:m" + n + "@example.jp\r\nNOTE:メモ " + n + "\r\nEND:VCARD\r\n";
    }
    return file;
}

// One card whose NOTE is noteBytes of quoted-printable kana, a soft line
// break at the end of every line.
QByteArray longNoteCard(qsizetype noteBytes)
{
    QByteArray note;
    note.reserve(noteBytes + noteBytes / QuotedPrintableLine * 3);
    const QByteArray kana = "=E3=81=82"; // あ
    qsizetype lineLength = 0;
    while (note.size() < noteBytes) {
        if (lineLength + kana.size() > QuotedPrintableLine - 1) {
            note += "=\r\n";
            lineLength = 0;
        }
        note += kana;
        lineLength += kana.size();
    }
    return "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Long;Note\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + note
           + "\r\nEND:VCARD\r\n";
}

QString newDirectory(const BenchContext &context, const QString &name)
{
    const QString path = QDir(context.workFolder).filePath(name);
    QFile::remove(path);
    DirectoryStore::create(path);
    return path;
}

// As kobaru import runs it: the check of the file, then the cards.
int importOurs(const QString &path, const QByteArray &file)
{
    DirectoryStore store(path);
    checkExportSource(store);
    return importVCardFile(store, file, 0, Now).added;
}

QByteArrayView valueAfter(QByteArrayView line, QByteArrayView prefix)
{
    return line.startsWith(prefix) ? line.sliced(prefix.size()) : QByteArrayView();
}

// The limit: the fixed layout of manyCards read line by line, each card
// one prepared INSERT, with the same name, parts, number and memo.
int importDirectly(const QString &path, const QByteArray &file)
{
    BareDatabase database(path);
    database.execute("BEGIN IMMEDIATE");
    runBareIntegrityCheck(database.handle());
    sqlite3_stmt *insert = database.prepare(
        "INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, "
        "DateWritingMemo, SortNumber) VALUES (0, '', ?, ?, ?, ?, ?, '2026-12-24T09:00:00', ?)");
    QByteArray name, last, first, work, cell, mail, organisation, note;
    int added = 0;
    qsizetype start = 0;
    while (start < file.size()) {
        qsizetype end = file.indexOf('\n', start);
        if (end < 0)
            end = file.size();
        QByteArrayView line = QByteArrayView(file).sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        if (QByteArrayView value = valueAfter(line, "FN:"); !value.isNull()) {
            name = value.toByteArray();
        } else if (value = valueAfter(line, "N:"); !value.isNull()) {
            const QList<QByteArray> parts = value.toByteArray().split(';');
            last = parts.value(0);
            first = parts.value(1);
        } else if (value = valueAfter(line, "ORG:"); !value.isNull()) {
            organisation = value.toByteArray().replace(';', ' ');
        } else if (value = valueAfter(line, "TEL;TYPE=WORK,VOICE:"); !value.isNull()) {
            work = value.toByteArray();
        } else if (value = valueAfter(line, "TEL;TYPE=CELL:"); !value.isNull()) {
            cell = value.toByteArray();
        } else if (value = valueAfter(line, "EMAIL;TYPE=INTERNET:"); !value.isNull()) {
            mail = value.toByteArray();
        } else if (value = valueAfter(line, "NOTE:"); !value.isNull()) {
            note = value.toByteArray();
        } else if (line == "END:VCARD") {
            const QByteArray memo = note + "\r\n携帯: " + cell + "\r\nその他: " + mail + "\r\n所属: " + organisation;
            const QByteArray *texts[] = {&name, &last, &first, &work, &memo};
            for (int i = 0; i < 5; ++i)
                sqlite3_bind_text(insert, i + 1, texts[i]->constData(), int(texts[i]->size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 6, ++added);
            database.step(insert);
        }
    }
    sqlite3_finalize(insert);
    database.execute("COMMIT");
    return added;
}

// What both routes must have written alike.
QByteArray rowsDigest(const QString &path)
{
    BareDatabase database(path);
    sqlite3_stmt *rows = database.prepare(
        "SELECT Name, LastName, FirstName, PhoneNumber, Memo, SortNumber FROM tblMember ORDER BY ID");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (sqlite3_step(rows) == SQLITE_ROW)
        for (int column = 0; column < 6; ++column) {
            hash.addData(columnBytes(rows, column));
            hash.addData(QByteArrayView("\t", 1));
        }
    sqlite3_finalize(rows);
    return hash.result();
}

// Milliseconds of the best of the runs, each on a new directory made before
// its clock starts.
double bestOnNewDirectories(const BenchContext &context, const QString &name, int runs,
                            const std::function<void(const QString &)> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        const QString path = newDirectory(context, name);
        QElapsedTimer timer;
        timer.start();
        work(path);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

BenchFigure manyCardsFigure(const BenchContext &context)
{
    const QByteArray file = manyCards(context.scaled(Cards));
    int ours = 0;
    int limit = 0;
    BenchFigure figure{QStringLiteral("tools.vcard.import")};
    figure.oursMs = std::numeric_limits<double>::max();
    figure.limitMs = std::numeric_limits<double>::max();
    // The two routes take turns, so that a machine busy for a while slows
    // both alike.
    for (int run = 0; run < Runs; ++run) {
        figure.oursMs = std::min(figure.oursMs,
                                 bestOnNewDirectories(context, QStringLiteral("vcard-ours.mdb"), 1,
                                                      [&](const QString &path) { ours = importOurs(path, file); }));
        figure.limitMs = std::min(
            figure.limitMs, bestOnNewDirectories(context, QStringLiteral("vcard-limit.mdb"), 1,
                                                 [&](const QString &path) { limit = importDirectly(path, file); }));
    }
    const QDir folder(context.workFolder);
    if (ours != context.scaled(Cards) || limit != ours
        || rowsDigest(folder.filePath(QStringLiteral("vcard-ours.mdb")))
               != rowsDigest(folder.filePath(QStringLiteral("vcard-limit.mdb"))))
        throw std::runtime_error("tools.vcard.import: the two routes wrote different members");
    figure.note = QStringLiteral("cards=%1 bytes=%2").arg(ours).arg(file.size());
    return figure;
}

int hexDigit(char c)
{
    return c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
}

// The limit of the long note: the value's soft line breaks joined and its
// escapes decoded in one pass, then its characters counted.
qsizetype noteLengthDirectly(const QByteArray &file)
{
    const qsizetype start = file.indexOf("QUOTED-PRINTABLE:") + 17;
    const qsizetype end = file.indexOf("\r\nEND:VCARD", start);
    QByteArray bytes;
    bytes.reserve((end - start) / 3);
    for (qsizetype i = start; i < end; ++i) {
        const char c = file.at(i);
        if (c != '=') {
            bytes += c;
            continue;
        }
        if (file.at(i + 1) == '\r') {
            i += 2;
            continue;
        }
        bytes += char(hexDigit(file.at(i + 1)) * 16 + hexDigit(file.at(i + 2)));
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return memoLength(text);
}

BenchFigure longNoteFigure(const BenchContext &context)
{
    const QByteArray file = longNoteCard(NoteBytes * context.scale);
    bool refused = false;
    qsizetype length = 0;
    BenchFigure figure{QStringLiteral("tools.vcard.import.note")};
    figure.oursMs = bestOnNewDirectories(context, QStringLiteral("vcard-note.mdb"), Runs, [&](const QString &path) {
        try {
            importOurs(path, file);
        } catch (const vcard::VCardError &error) {
            refused = QByteArray(error.what()).contains("longer than") && error.line() == 1;
        }
    });
    figure.limitMs = bestOfMs(Runs, [&] { length = noteLengthDirectly(file); });
    if (!refused || length <= MemoMaxLength)
        throw std::runtime_error("tools.vcard.import.note: the long note was not refused by both routes");
    figure.note = QStringLiteral("bytes=%1 characters=%2").arg(file.size()).arg(length);
    return figure;
}

QList<BenchFigure> vcardFigures(const BenchContext &context)
{
    QList<BenchFigure> figures;
    if (context.wants(QStringLiteral("tools.vcard.import")))
        figures << manyCardsFigure(context);
    if (context.wants(QStringLiteral("tools.vcard.import.note")))
        figures << longNoteFigure(context);
    return figures;
}

const BenchRegistration registration("vcard", vcardFigures);

} // namespace
