#include "common/ui/DesktopHandlers.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

#include <utility>

namespace {

// The entries of one section of a desktop or mimeapps.list file, "key=value"
// per line; locale variants ("Name[ja]") and comments are passed over.
QHash<QString, QString> readSection(const QString &path, const QString &section)
{
    QHash<QString, QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    // No file of this kind is near this size; a larger one is no desktop file.
    constexpr qint64 LargestFile = 1 << 20;
    if (file.size() > LargestFile)
        return entries;
    QTextStream in(&file);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inSection = line == u'[' + section + u']';
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || line.startsWith(u'#') || equals <= 0)
            continue;
        entries.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return entries;
}

QStringList listOf(const QString &value)
{
    return value.split(u';', Qt::SkipEmptyParts);
}

// The desktop file of an application ID in the first applications folder
// that holds it ("vendor-app.desktop" may also stand as "vendor/app.desktop").
QString desktopFileOf(const QString &id, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString flat = folder + u'/' + id;
        if (QFile::exists(flat))
            return flat;
        QString nested = id;
        nested.replace(u'-', u'/');
        if (QFile::exists(folder + u'/' + nested))
            return folder + u'/' + nested;
    }
    return QString();
}

bool isShownApplication(const QString &desktopFile)
{
    return !desktopFile.isEmpty()
           && readSection(desktopFile, QStringLiteral("Desktop Entry")).value(QStringLiteral("Hidden")) != u"true";
}

} // namespace

bool desktopHasProgramForScheme(const QString &scheme)
{
    if (scheme.isEmpty())
        return false;
    const QString type = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    const QStringList applications = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QStringList lists;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString &folder : applications)
        lists << folder + QStringLiteral("/mimeapps.list");

    QSet<QString> removed;
    QStringList named;
    for (const QString &list : std::as_const(lists)) {
        for (const QString &id : listOf(readSection(list, QStringLiteral("Removed Associations")).value(type)))
            removed.insert(id);
        named << listOf(readSection(list, QStringLiteral("Default Applications")).value(type));
        named << listOf(readSection(list, QStringLiteral("Added Associations")).value(type));
    }
    for (const QString &id : std::as_const(named))
        if (!removed.contains(id) && isShownApplication(desktopFileOf(id, applications)))
            return true;

    for (const QString &folder : applications) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = path.mid(folder.size() + 1);
            id.replace(u'/', u'-');
            if (removed.contains(id))
                continue;
            const QHash<QString, QString> entry = readSection(path, QStringLiteral("Desktop Entry"));
            if (entry.value(QStringLiteral("Hidden")) != u"true"
                && listOf(entry.value(QStringLiteral("MimeType"))).contains(type))
                return true;
        }
    }
    return false;
}
