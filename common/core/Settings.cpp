#include "common/core/Settings.h"

#include "common/core/CoreTexts.h"
#include "common/core/Cp932.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString withoutTrailingSeparator(QString folder)
{
    folder = QDir::toNativeSeparators(folder);
    if (folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder;
}

// Blanks at both ends, as the settings reader trims them: spaces only, so a
// tab or a line feed that belongs to the value stays.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

// The database path of the file's bytes, read in the code page. An editor
// that writes UTF-8 makes other characters of a path's non-ASCII bytes:
// when the code page's reading names no file and the UTF-8 reading of the
// same bytes names one, that file is meant. Such an editor also ends its
// lines with LF alone, which that reading takes as a line's end.
QString databaseSettingOf(const QByteArray &bytes)
{
    QString text = cp932::decode(bytes);
    const QString value = GetSettingValue(DatabaseFileKey, text);
    if (value.isEmpty() || QFileInfo::exists(value))
        return value;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString utf8Text = utf8.decode(bytes);
    if (utf8.hasError())
        return value;
    utf8Text.replace(LineSeparator, QStringLiteral("\n")).replace(u'\n', LineSeparator);
    const QString utf8Value = GetSettingValue(DatabaseFileKey, utf8Text);
    return utf8Value != value && QFileInfo(utf8Value).isFile() ? utf8Value : value;
}

} // namespace

QString GetSettingValue(const QString &key, QString &text)
{
    if (!text.endsWith(LineSeparator))
        text += LineSeparator;
    if (key.isEmpty())
        return QString();
    const qsizetype keyAt = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (keyAt < 0)
        return QString();
    const qsizetype equalsAt = text.indexOf(u'=', keyAt);
    if (equalsAt < 0)
        return QString();
    const qsizetype lineEnd = text.indexOf(LineSeparator, equalsAt);
    return trimBlanks(text.mid(equalsAt + 1, lineEnd - equalsAt - 1));
}

QString findProgramFolder()
{
    QString folder = QDir::currentPath();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return withoutTrailingSeparator(folder);
}

QString settingsFilePath(const QString &programFolder)
{
    return programFolder + QDir::separator() + SettingsFileName;
}

QString ReadSettings()
{
    Program &state = program();
    state.programFolder = findProgramFolder();
    const QString path = settingsFilePath(state.programFolder);

    const QFileInfo info(path);
    if (!info.exists()) {
        showMessage(CoreTexts::SettingsFileMissing, state.applicationTitle);
        return QString();
    }

    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return QString();
    // Exactly the length taken first is read; a file of any length must not
    // exhaust memory, and no sensible settings file is larger than this.
    constexpr qint64 LargestSettingsFile = 1 << 20;
    const qint64 length = file.size();
    if (length > LargestSettingsFile)
        return QString();
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return QString();

    state.databasePath = databaseSettingOf(bytes);
    return path;
}
