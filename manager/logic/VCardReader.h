#pragma once

#include "manager/logic/VCardText.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorla {

// vCard files (4.0, 3.0, and 2.1 as phones write it) read as members: what
// each card says, kept in the member's name, number and memo.

// What one card gives a member.
struct VCardContact {
    QString name;
    std::optional<QString> lastName;
    std::optional<QString> firstName;
    QString phoneNumber;
    // The memo's lines joined by LineSeparator: the card's note, each
    // further number with its kind ("携帯: 090-…"), the addresses, the
    // "所属: …" line of ORG (unless the name says it), then TITLE, the
    // reading and the categories. Null when there are none.
    QString memoText;
    // Where the "所属: …" line lies in memoText with one separator beside
    // it, [organisationFrom, organisationTo); empty without one.
    qsizetype organisationFrom = 0;
    qsizetype organisationTo = 0;
    // ORG's parts in order, the empty ones left out.
    QStringList organisation;
    // Whether the card had no name but its ORG, so that the name says it.
    bool nameFromOrganisation = false;
    QDateTime revision; // invalid when the card has none
    int line = 0;       // the card's BEGIN line

    // The memo the member gets; withOrganisation adds the "所属: …" line
    // (left out where the group the card lands in already says it).
    QString memo(bool withOrganisation) const;
};

// The file as UTF-8 bytes: a UTF-8 byte-order mark is skipped, and UTF-16
// with its mark (or without one, where the file starts "BEGIN") is decoded.
// Throws vcard::VCardError at the line of a UTF-16 unit that names no
// character.
QByteArray vCardFileAsUtf8(const QByteArray &file);

// The person cards of the file in order; KIND:org cards are left out.
// Throws vcard::VCardError naming the line it cannot read; a card without
// its END is named at its BEGIN.
QList<VCardContact> readVCardContacts(const QByteArray &file);
// The same, each card handed to take as soon as its END is read, so that
// none is kept longer than take keeps it. What take throws ends the reading.
void forEachVCardContact(const QByteArray &file, const std::function<void(VCardContact &&contact)> &take);

} // namespace vorla
