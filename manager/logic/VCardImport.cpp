#include "manager/logic/VCardImport.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MemoText.h"
#include "common/core/Program.h"

#include <stdexcept>

namespace vorla {

namespace {

using vcard::ContentLine;
using vcard::VCardError;

QDateTime revisionOf(const QString &value)
{
    QString text = value.trimmed();
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char(':'));
    const bool utc = text.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
    if (utc)
        text.chop(1);
    QDateTime revision = QDateTime::fromString(text, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!revision.isValid())
        revision = QDateTime::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    if (!revision.isValid())
        return {};
    if (utc) {
        revision.setTimeSpec(Qt::UTC);
        revision = revision.toLocalTime();
    }
    return revision;
}

// The numbers and addresses of one card, in file order.
struct CardNumbers {
    QList<const ContentLine *> telephones;
    QList<const ContentLine *> mails;
    QList<const ContentLine *> webs;
    QList<const ContentLine *> addresses;
};

// A number as text without its escapes; a 4.0 "tel:" URI loses its scheme.
QString numberText(const ContentLine &line)
{
    QString number = vcard::unescapeText(line.text());
    if (line.name == "TEL" && number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    return number;
}

QString addressText(const ContentLine &line)
{
    QStringList parts;
    for (const QString &part : vcard::structuredComponents(line.text()))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(QLatin1Char(' '));
}

VCardContact contactOf(const QList<ContentLine> &lines, qsizetype first, qsizetype last)
{
    VCardContact contact;
    contact.line = lines.at(first).line;
    CardNumbers numbers;
    QString note;
    bool hasName = false;
    for (qsizetype i = first + 1; i < last; ++i) {
        const ContentLine &line = lines.at(i);
        if (line.name == "FN") {
            contact.name = vcard::unescapeText(line.text());
            hasName = true;
        } else if (line.name == "N") {
            const QStringList parts = vcard::structuredComponents(line.text());
            contact.lastName = parts.value(0);
            contact.firstName = parts.value(1);
        } else if (line.name == "TEL") {
            numbers.telephones << &line;
        } else if (line.name == "EMAIL") {
            numbers.mails << &line;
        } else if (line.name == "URL") {
            numbers.webs << &line;
        } else if (line.name == "ADR") {
            numbers.addresses << &line;
        } else if (line.name == "NOTE") {
            note = vcard::unescapeText(line.text());
        } else if (line.name == "REV") {
            contact.revision = revisionOf(line.text());
        } else if (line.name == "BEGIN") {
            throw VCardError(line.line, "a card inside a card");
        }
    }
    if (!hasName) {
        // 2.1 and 3.0 cards may give only N; the name is then made of it.
        if (!contact.lastName && !contact.firstName)
            throw VCardError(contact.line, "a card without a name");
        contact.name = QStringList{contact.lastName.value_or(QString()), contact.firstName.value_or(QString())}
                           .join(QLatin1Char(' '))
                           .trimmed();
    }

    const ContentLine *chosen = nullptr;
    for (const ContentLine *telephone : numbers.telephones)
        if (!chosen && telephone->hasType("WORK"))
            chosen = telephone;
    if (!chosen && !numbers.telephones.isEmpty())
        chosen = numbers.telephones.first();
    if (!chosen && !numbers.mails.isEmpty())
        chosen = numbers.mails.first();
    if (!chosen && !numbers.webs.isEmpty())
        chosen = numbers.webs.first();
    if (chosen)
        contact.phoneNumber = numberText(*chosen);

    QStringList memo;
    if (!note.isEmpty())
        memo << note;
    for (const QList<const ContentLine *> *kind : {&numbers.telephones, &numbers.mails, &numbers.webs})
        for (const ContentLine *line : *kind)
            if (line != chosen)
                memo << numberText(*line);
    for (const ContentLine *line : numbers.addresses)
        if (const QString address = addressText(*line); !address.isEmpty())
            memo << address;
    contact.memo = memo.join(LineSeparator);
    return contact;
}

bool isOrganisation(const QList<ContentLine> &lines, qsizetype first, qsizetype last)
{
    for (qsizetype i = first + 1; i < last; ++i)
        if (lines.at(i).name == "KIND"
            && lines.at(i).text().trimmed().compare(QStringLiteral("org"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isMarker(const ContentLine &line, const QByteArray &name)
{
    return line.name == name && line.value.trimmed().toUpper() == "VCARD";
}

} // namespace

QList<VCardContact> readVCardContacts(const QByteArray &file)
{
    const QList<ContentLine> lines = vcard::readContentLines(file);
    QList<VCardContact> contacts;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!isMarker(lines.at(i), "BEGIN"))
            throw VCardError(lines.at(i).line, "a line outside a card");
        qsizetype end = i + 1;
        while (end < lines.size() && !isMarker(lines.at(end), "END")) {
            if (isMarker(lines.at(end), "BEGIN"))
                throw VCardError(lines.at(end).line, "a card inside a card");
            ++end;
        }
        if (end >= lines.size())
            throw VCardError(lines.at(i).line, "a card without its end");
        if (!isOrganisation(lines, i, end))
            contacts.append(contactOf(lines, i, end));
        i = end + 1;
    }
    return contacts;
}

int importVCards(DirectoryStore &store, const QByteArray &file, int groupId, const QDateTime &now)
{
    const QList<VCardContact> contacts = readVCardContacts(file);
    for (const VCardContact &contact : contacts)
        if (memoLength(contact.memo) > MemoMaxLength)
            throw VCardError(contact.line, "the memo of \"" + contact.name.toStdString() + "\" is longer than "
                                               + std::to_string(MemoMaxLength) + " characters");
    if (groupId != keys::RootGroupID && !store.findGroup(groupId))
        throw std::invalid_argument("no group " + std::to_string(groupId));
    DirectoryStore::Transaction transaction(store);
    // Each new member goes to the end: the count before it, plus one.
    int sortNumber = store.countMembersUnder(groupId);
    for (const VCardContact &contact : contacts) {
        MemberRecord member;
        member.parentId = groupId;
        member.personalId = QString();
        member.name = contact.name;
        member.lastName = contact.lastName;
        member.firstName = contact.firstName;
        member.phoneNumber = contact.phoneNumber;
        member.memo = contact.memo;
        member.dateWritingMemo = contact.revision.isValid() ? contact.revision : now;
        member.sortNumber = ++sortNumber;
        store.addMember(member);
    }
    transaction.commit();
    return int(contacts.size());
}

} // namespace vorla
