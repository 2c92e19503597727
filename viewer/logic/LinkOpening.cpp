#include "viewer/logic/LinkOpening.h"

#include "common/core/ShellOpener.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>

namespace phone {

namespace {

// Results of 32 or below mean that the opener opened nothing (the shell's
// own rule; 32 itself is no success either).
constexpr int HighestFailure = 32;

bool isMailAddressCharacter(QChar character)
{
    const char16_t code = character.unicode();
    return code == u'.' || (code >= u'0' && code <= u'9') || (code >= u'@' && code <= u'Z')
        || (code >= u'a' && code <= u'z');
}

bool isWebOrMailLink(const QString &number)
{
    return number.contains(QStringLiteral("http://")) || number.contains(QStringLiteral("www."))
        || number.contains(QStringLiteral("mailto:"));
}

bool isExistingFile(const QString &number)
{
    return !number.isEmpty() && QFileInfo(number).isFile();
}

bool isAscii(QByteArrayView bytes)
{
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    return true;
}

} // namespace

bool isLinkNumber(const QString &number)
{
    return isExistingFile(number) || isWebOrMailLink(number);
}

LinkNumbers::LinkNumbers(qsizetype rowCount) : m_rowCount(rowCount)
{
}

bool LinkNumbers::isLink(const QString &number)
{
    if (number.isEmpty())
        return false;
    // One look at the characters: "http://" and "mailto:" hold a colon,
    // "www." a dot, and a name beyond the current folder a slash.
    bool colon = false;
    bool dot = false;
    bool slash = false;
    bool ascii = true;
    for (QChar character : number) {
        const char16_t code = character.unicode();
        colon = colon || code == u':';
        dot = dot || code == u'.';
        slash = slash || code == u'/';
        ascii = ascii && code < 0x80;
    }
    if ((colon || dot) && isWebOrMailLink(number))
        return true;
    return mayNameAFile(number, slash || number.startsWith(u':'), ascii) && isExistingFile(number);
}

// The names in the current folder ("." and ".." among them), or none when
// it cannot be listed or holds more than limit entries.
std::optional<LinkNumbers::FolderNames> LinkNumbers::currentFolderNames(qsizetype limit)
{
    DIR *folder = opendir(".");
    if (!folder)
        return std::nullopt;
    FolderNames names;
    bool complete = true;
    while (const dirent *entry = readdir(folder)) {
        if (names.bytes.size() >= limit) {
            complete = false;
            break;
        }
        const QByteArray name(entry->d_name);
        names.bytes.insert(name);
        if (isAscii(QByteArrayView(name)) && !name.isEmpty()) {
            names.ascii.insert(QString::fromLatin1(name));
            names.asciiFirsts.set(static_cast<unsigned char>(name.at(0)));
        }
    }
    closedir(folder);
    if (!complete)
        return std::nullopt;
    return names;
}

bool LinkNumbers::mayNameAFile(const QString &number, bool beyondFolder, bool ascii)
{
    if (beyondFolder)
        return true;
    if (!m_folderRead) {
        m_folderRead = true;
        // "." and ".." come on top of the rows' own names.
        m_folderNames = currentFolderNames(m_rowCount + 2);
    }
    if (!m_folderNames)
        return true;
    if (ascii)
        return m_folderNames->asciiFirsts.test(number.at(0).unicode()) && m_folderNames->ascii.contains(number);
    return m_folderNames->bytes.contains(QFile::encodeName(number));
}

QString CheckMailto(const QString &target, const TwoAtsReport &reportTwoAts)
{
    if (target.contains(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return target;
    const qsizetype at = target.indexOf(u'@');
    if (at <= 0)
        return target;
    if (target.indexOf(u'@', at + 1) >= 0) {
        reportTwoAts(target);
        return target;
    }
    for (QChar character : target)
        if (!isMailAddressCharacter(character))
            return target;
    return QStringLiteral("mailto:") + target;
}

int OpenLink(int button, int shift, const QString &target, const TwoAtsReport &reportTwoAts)
{
    if (target.isEmpty())
        return 0;
    if (shift != ShiftAlone || button != LeftButton)
        return 0;
    const int result = shellOpener().open(CheckMailto(target, reportTwoAts));
    return result <= HighestFailure ? 0 : result;
}

} // namespace phone
