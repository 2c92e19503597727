#include "viewer/logic/LinkOpening.h"

#include "common/core/MessageService.h"
#include "common/core/Program.h"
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

// The names in the current folder ("." and ".." among them), or none when
// it cannot be listed or holds more than limit entries.
std::optional<QSet<QByteArray>> currentFolderNames(qsizetype limit)
{
    DIR *folder = opendir(".");
    if (!folder)
        return std::nullopt;
    QSet<QByteArray> names;
    bool complete = true;
    while (const dirent *entry = readdir(folder)) {
        if (names.size() >= limit) {
            complete = false;
            break;
        }
        names.insert(QByteArray(entry->d_name));
    }
    closedir(folder);
    if (!complete)
        return std::nullopt;
    return names;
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
    if (isWebOrMailLink(number))
        return true;
    return mayNameAFile(number) && isExistingFile(number);
}

bool LinkNumbers::mayNameAFile(const QString &number)
{
    if (number.isEmpty())
        return false;
    if (number.contains(u'/') || number.startsWith(u':'))
        return true;
    if (!m_folderRead) {
        m_folderRead = true;
        // "." and ".." come on top of the rows' own names.
        m_folderNames = currentFolderNames(m_rowCount + 2);
    }
    return !m_folderNames || m_folderNames->contains(QFile::encodeName(number));
}

QString CheckMailto(const QString &target)
{
    if (target.contains(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return target;
    const qsizetype at = target.indexOf(u'@');
    if (at <= 0)
        return target;
    if (target.indexOf(u'@', at + 1) >= 0) {
        showMessage(target, program().applicationTitle);
        return target;
    }
    for (QChar character : target)
        if (!isMailAddressCharacter(character))
            return target;
    return QStringLiteral("mailto:") + target;
}

int OpenLink(int button, int shift, const QString &target)
{
    if (target.isEmpty())
        return 0;
    if (shift != ShiftAlone || button != LeftButton)
        return 0;
    const int result = shellOpener().open(CheckMailto(target));
    return result <= HighestFailure ? 0 : result;
}

} // namespace phone
