#include "viewer/logic/LinkOpening.h"

#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/ShellOpener.h"

#include <QFileInfo>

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

} // namespace

bool isLinkNumber(const QString &number)
{
    if (!number.isEmpty() && QFileInfo(number).isFile())
        return true;
    return number.contains(QStringLiteral("http://")) || number.contains(QStringLiteral("www."))
        || number.contains(QStringLiteral("mailto:"));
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
