#pragma once

#include "manager/logic/VCardText.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class DirectoryStore;

namespace vorla {

// vCard files (4.0, 3.0, and 2.1 as phones write it) read as members.

// What one card gives a member.
struct VCardContact {
    QString name;
    std::optional<QString> lastName;
    std::optional<QString> firstName;
    QString phoneNumber;
    QString memo;
    QDateTime revision; // invalid when the card has none
    int line = 0;       // the card's BEGIN line
};

// The person cards of the file in order; KIND:org cards are left out.
// Throws vcard::VCardError naming the line it cannot read.
QList<VCardContact> readVCardContacts(const QByteArray &file);

// Adds one member per card to the group groupId, in file order and in one
// transaction: all of them or none. A card without REV gets the time now.
// Returns the number added. A card holding a NUL, or whose memo would pass
// MemoMaxLength, is refused at its line as one that cannot be read. Throws
// vcard::VCardError (nothing added),
// DatabaseError, or std::invalid_argument for a group that does not exist.
int importVCards(DirectoryStore &store, const QByteArray &file, int groupId, const QDateTime &now);

} // namespace vorla
