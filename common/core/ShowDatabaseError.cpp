#include "common/core/ShowDatabaseError.h"

#include "common/core/CoreTexts.h"
#include "common/core/DatabaseError.h"
#include "common/core/Location.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"

#include <QStringList>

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
    const auto *error = dynamic_cast<const DatabaseError *>(&failure);
    if (isDamagedDatabase(failure)) {
        showDatabaseDamaged();
    } else if (isDeniedDatabase(failure)) {
        showDatabaseDenied();
    } else if (error && !error->lockHolders().isEmpty() && !locationHasPassword(program().databasePath)) {
        QString second = CoreTexts::DatabaseErrorSecond;
        for (const LockHolder &holder : error->lockHolders())
            second += LineSeparator + lockHolderLine(holder);
        showCritical(CoreTexts::DatabaseErrorFirst, second, CoreTexts::DatabaseErrorTitle);
    } else {
        ShowDatabaseError();
    }
}

void showDatabaseDenied()
{
    showCritical(CoreTexts::DatabaseDeniedFirst, CoreTexts::DatabaseDeniedSecond, CoreTexts::DatabaseErrorTitle);
}

bool isDeniedDatabase(const std::exception &failure)
{
    const auto *error = dynamic_cast<const DatabaseError *>(&failure);
    return error && error->kind() == DatabaseError::Kind::Denied;
}

QString lockHolderLine(const LockHolder &holder)
{
    QStringList details;
    if (!holder.address.isEmpty())
        details << holder.address;
    if (holder.since.isValid())
        details << CoreTexts::LockHolderSince.arg(holder.since.toLocalTime().toString(QStringLiteral("HH:mm")));
    QString line = CoreTexts::LockHolderLine.arg(holder.name);
    if (!details.isEmpty())
        line += CoreTexts::LockHolderDetails.arg(details.join(CoreTexts::LockHolderSeparator));
    return line;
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
