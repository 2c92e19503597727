#pragma once

#include <QByteArray>
#include <QString>

class DirectoryStore;

namespace vorla {

// The directory as vCard 4.0 (RFC 6350) for address books and phones: one
// card per member that the tree reaches (spacers "-" left out), in tree
// order, and one KIND:org card per group with a number or fax. Each card's
// UID is a name-based UUID of the directory's location and the record's key,
// so a second export updates the receiving address book's contacts.

// The location that the UIDs are made of: the database file's absolute path
// as a file URL.
QString vCardLocationOf(const QString &databasePath);

// The UID of a record ("12M", "12G") of the directory at location.
QString vCardUid(const QString &location, const QString &key);

QByteArray makeVCards(DirectoryStore &store, const QString &location);

// Writes the cards of the directory of store to outPath, whole or not at
// all; their UIDs are made of the store's location (vCardLocationOf). Throws
// DatabaseError, or std::runtime_error when the file cannot be written.
void exportVCards(DirectoryStore &store, const QString &outPath);

} // namespace vorla
