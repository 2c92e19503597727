#include "viewer/windows/HelpPages.h"

#include "viewer/windows/ViewerTexts.h"

namespace phone {

HelpPages helpPages()
{
    return HelpPages{
        texts::main::HelpFile,
        QStringLiteral("phone/index.html"),
        QStringLiteral("phone/errors.html"),
        {
            {QStringLiteral("frmMenu"), QStringLiteral("phone/menus.html")},
            {QStringLiteral("frmMemo"), QStringLiteral("phone/memo.html")},
            {QStringLiteral("frmFind"), QStringLiteral("phone/find.html")},
            {QStringLiteral("frmSource"), QStringLiteral("phone/database.html")},
        },
    };
}

} // namespace phone
