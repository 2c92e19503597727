#pragma once

#include "manager/logic/VCardReader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class DirectoryStore;

namespace vorla {

// The cards of a vCard file (VCardReader.h) added as members.

// What becomes of the cards alike, in name and number, to a member already
// in the group they land in.
enum class AlikeCards { Import, Skip, Cancel };

struct VCardImportOptions {
    // Each card with an ORG goes under the subgroups its path names
    // ("本社;総務部;庶務係"), below the given group; the missing ones are
    // made in order, and an existing one is found by its name.
    bool byOrganisation = false;
    // Asked once, before anything is written, with the number of cards alike
    // to members already there, when there are any; without it, every card
    // is imported.
    std::function<AlikeCards(int alike)> askAlike;
};

// A group made for an ORG path.
struct VCardNewGroup {
    int parentId = 0;
    int groupId = 0;
    QString name;
};

struct VCardImportResult {
    int added = 0;
    // The cards alike to members already there, added or skipped.
    int alike = 0;
    bool cancelled = false;
    // In the order they were made, each after its parent.
    QList<VCardNewGroup> groups;
};

// Whether a card of the file names an organisation (ORG), so that an import
// may place it by that path.
bool anyOrganisation(const QList<VCardContact> &contacts);

// Adds one member per card below the group groupId, in file order and in
// one transaction: all of them or none. A card without REV gets the time
// now. A card's ORG becomes a "所属: …" line of its memo unless it is the
// path of the group the card lands in. A card whose memo would pass
// MemoMaxLength is refused at its line as one that cannot be read. Throws
// vcard::VCardError (nothing added), DatabaseError, or
// std::invalid_argument for a group that does not exist.
VCardImportResult importVCardContacts(DirectoryStore &store, const QList<VCardContact> &contacts, int groupId,
                                      const QDateTime &now, const VCardImportOptions &options = {});

// importVCardContacts of the cards of file, with the same rows, question and
// refusals. Where no question can come (groupId holds no member and the
// cards are not placed by ORG), each card is added as it is read, inside
// the one transaction, rather than all of them kept first.
VCardImportResult importVCardFile(DirectoryStore &store, const QByteArray &file, int groupId, const QDateTime &now,
                                  const VCardImportOptions &options = {});

// importVCardFile with every card imported into groupId itself. Returns the
// number added.
int importVCards(DirectoryStore &store, const QByteArray &file, int groupId, const QDateTime &now);

} // namespace vorla
