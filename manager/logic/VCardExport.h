#pragma once

#include <QByteArray>
#include <QString>

class DirectoryStore;

namespace vorla {

// The directory as vCard 4.0 (RFC 6350) or 3.0 (RFC 2426, which many phones
// and older mail programs read instead) for address books and phones: one
// card per member that the tree reaches (spacers "-" left out), in tree
// order, and one organisation card per group with a number or fax. Each
// card's UID is a name-based UUID of the directory's location and the
// record's key, so a second export updates the receiving address book's
// contacts.
//
// A member's number goes where the receiving program files its kind
// (classifyNumber): a telephone number as TEL, a mail address as EMAIL, a web
// address as URL and a file as URL with its file:/// URL, never a file or an
// address as a telephone number. A group's number is TEL;TYPE=work, its fax
// TEL;TYPE=work,fax.

enum class VCardVersion { Three, Four };

// The location that the UIDs are made of: the database file's absolute path
// as a file URL.
QString vCardLocationOf(const QString &databasePath);


// The UID of a record ("12M", "12G") of the directory at location.
QString vCardUid(const QString &location, const QString &key);

QByteArray makeVCards(DirectoryStore &store, const QString &location, VCardVersion version = VCardVersion::Four);

// Writes the cards of the directory of store to outPath, whole or not at
// all; their UIDs are made of the store's location (vCardLocationOf). Throws
// DatabaseError, or std::runtime_error when the file cannot be written.
void exportVCards(DirectoryStore &store, const QString &outPath, VCardVersion version = VCardVersion::Four);

} // namespace vorla
