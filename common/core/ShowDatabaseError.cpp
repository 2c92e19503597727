#include "common/core/ShowDatabaseError.h"

#include "common/core/CoreTexts.h"
#include "common/core/DatabaseError.h"
#include "common/core/Location.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"

namespace {

void showCritical(const QString &first, const QString &second, const QString &title)
{
    try {
        showMessage(first + LineSeparator + second, title, MessageButtons::Ok, MessageIcon::Critical);
    } catch (...) {
        // A failure while showing the box is ignored.
    }
}

} // namespace

bool showPasswordInLocationError(const QString &location)
{
    if (!locationHasPassword(location))
        return false;
    showCritical(CoreTexts::PasswordInLocationFirst, CoreTexts::PasswordInLocationSecond,
                 CoreTexts::DatabaseErrorTitle);
    return true;
}

void ShowDatabaseError()
{
    if (showPasswordInLocationError(program().databasePath))
        return;
    showCritical(CoreTexts::DatabaseErrorFirst, CoreTexts::DatabaseErrorSecond, CoreTexts::DatabaseErrorTitle);
}

void ShowDatabaseError(const std::exception &failure)
{
    if (showServerDriverMissing(failure) || showServerNotAnswering(failure))
        return;
    if (isDamagedDatabase(failure))
        showDatabaseDamaged();
    else
        ShowDatabaseError();
}

void showDatabaseDamaged()
{
    showCritical(CoreTexts::DatabaseDamagedFirst, CoreTexts::DatabaseDamagedSecond, CoreTexts::DatabaseDamagedTitle);
}

bool showServerDriverMissing(const std::exception &failure)
{
    const auto *error = dynamic_cast<const DatabaseError *>(&failure);
    if (!error || error->kind() != DatabaseError::Kind::DriverMissing)
        return false;
    showCritical(CoreTexts::ServerDriverMissingFirst, CoreTexts::ServerDriverMissingSecond,
                 CoreTexts::DatabaseErrorTitle);
    return true;
}

bool isDamagedDatabase(const std::exception &failure)
{
    const auto *error = dynamic_cast<const DatabaseError *>(&failure);
    return error && error->isDamaged();
}

bool isServerNotAnswering(const std::exception &failure)
{
    const auto *error = dynamic_cast<const DatabaseError *>(&failure);
    return error && error->kind() == DatabaseError::Kind::NoAnswer;
}

bool showServerNotAnswering(const std::exception &failure)
{
    if (!isServerNotAnswering(failure))
        return false;
    try {
        showMessage(CoreTexts::ServerNotAnswering, CoreTexts::DatabaseErrorTitle, MessageButtons::Ok,
                    MessageIcon::Critical);
    } catch (...) {
        // A failure while showing the box is ignored.
    }
    return true;
}
