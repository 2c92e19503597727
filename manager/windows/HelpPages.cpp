#include "manager/windows/HelpPages.h"

#include "manager/windows/frmMainTexts.h"

namespace vorla {

HelpPages helpPages()
{
    return HelpPages{
        frmMainTexts::HelpFileName,
        QStringLiteral("vorla/index.html"),
        QStringLiteral("vorla/errors.html"),
        {
            {QStringLiteral("frmPropaty"), QStringLiteral("vorla/properties.html")},
            {QStringLiteral("frmSort"), QStringLiteral("vorla/sort.html")},
            {QStringLiteral("frmFind"), QStringLiteral("vorla/find.html")},
            {QStringLiteral("frmMakePhoneListMain"), QStringLiteral("vorla/lists.html")},
            {QStringLiteral("frmPrintPhoneList"), QStringLiteral("vorla/lists.html")},
            {QStringLiteral("frmSource"), QStringLiteral("vorla/open.html")},
            {QStringLiteral("frmLdapSettings"), QStringLiteral("vorla/ldap.html")},
        },
    };
}

} // namespace vorla
