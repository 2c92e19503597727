#include "manager/logic/VCardReader.h"

#include "common/core/Program.h"
#include "manager/logic/VCardImportTexts.h"

#include <QStringDecoder>
#include <QUrl>

namespace vorla {

namespace {

namespace text = VCardImportTexts;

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

// A 4.0 "tel:" URI as a number: "tel:+81-3-1234-5678;ext=123" is
// "+81-3-1234-5678 内線 123"; its other parameters name no digit to dial.
QString telephoneOfUri(const QString &uri)
{
    const QStringList parts = uri.mid(4).split(QLatin1Char(';'));
    QString number = QUrl::fromPercentEncoding(parts.first().toUtf8());
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts.at(i).startsWith(QStringLiteral("ext="), Qt::CaseInsensitive) && parts.at(i).size() > 4)
            number += text::Extension + QUrl::fromPercentEncoding(parts.at(i).mid(4).toUtf8());
    return number;
}

// A number as text without its escapes.
QString numberText(const ContentLine &line)
{
    const QString number = vcard::unescapeText(line.text());
    if (line.name == "TEL" && number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
        return telephoneOfUri(number);
    return number;
}

// The word a further number's memo line begins with, after its TYPE.
const QString &kindOf(const ContentLine &line)
{
    if (line.name == "TEL" && line.hasType("FAX"))
        return text::Fax;
    if (line.hasType("CELL") || line.hasType("MOBILE") || line.hasType("IPHONE"))
        return text::Mobile;
    if (line.hasType("HOME"))
        return text::Home;
    if (line.hasType("WORK"))
        return text::Work;
    return text::Other;
}

// The non-empty parts of a structured value, trimmed.
QStringList partsOf(const QString &value)
{
    QStringList parts;
    for (const QString &part : vcard::structuredComponents(value))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts;
}

// The values of a text list (CATEGORIES), split at unescaped commas.
QStringList listOf(const QString &value)
{
    QStringList values;
    QString current;
    const auto take = [&] {
        if (const QString item = vcard::unescapeText(current).trimmed(); !item.isEmpty())
            values << item;
        current.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
        } else if (c == u',') {
            take();
        } else {
            current += c;
        }
    }
    take();
    return values;
}

void appendOnce(QStringList &list, const QString &value)
{
    if (!value.isEmpty() && !list.contains(value))
        list << value;
}

VCardContact contactOf(const QList<ContentLine> &lines, qsizetype first, qsizetype last)
{
    VCardContact contact;
    contact.line = lines.at(first).line;
    CardNumbers numbers;
    QStringList notes;
    QStringList titles;
    QStringList categories;
    QString soundReading;
    // X-PHONETIC-LAST-NAME, -MIDDLE-NAME, -FIRST-NAME, in that order.
    QString phonetic[3];
    for (qsizetype i = first + 1; i < last; ++i) {
        const ContentLine &line = lines.at(i);
        if (line.name == "FN") {
            contact.name = vcard::unescapeText(line.text());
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
            if (const QString note = vcard::unescapeText(line.text()); !note.isEmpty())
                notes << note;
        } else if (line.name == "REV") {
            contact.revision = revisionOf(line.text());
        } else if (line.name == "ORG") {
            contact.organisation = partsOf(line.text());
        } else if (line.name == "TITLE") {
            appendOnce(titles, vcard::unescapeText(line.text()).trimmed());
        } else if (line.name == "CATEGORIES") {
            for (const QString &category : listOf(line.text()))
                appendOnce(categories, category);
        } else if (line.name == "X-GN") {
            // The group a Japanese phone files the entry under.
            appendOnce(categories, vcard::unescapeText(line.text()).trimmed());
        } else if (line.name == "SOUND" && line.hasType("X-IRMC-N")) {
            // The name's reading as Japanese phones write it.
            soundReading = partsOf(line.text()).join(text::PartSeparator);
        } else if (line.name == "X-PHONETIC-LAST-NAME") {
            phonetic[0] = vcard::unescapeText(line.text()).trimmed();
        } else if (line.name == "X-PHONETIC-MIDDLE-NAME") {
            phonetic[1] = vcard::unescapeText(line.text()).trimmed();
        } else if (line.name == "X-PHONETIC-FIRST-NAME") {
            phonetic[2] = vcard::unescapeText(line.text()).trimmed();
        }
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

    // 2.1 and 3.0 cards may give only N, some cards only ORG or only a
    // number: the name is the first of them that says something.
    if (contact.name.trimmed().isEmpty())
        contact.name = QStringList{contact.lastName.value_or(QString()).trimmed(),
                                   contact.firstName.value_or(QString()).trimmed()}
                           .join(QLatin1Char(' '))
                           .trimmed();
    if (contact.name.isEmpty() && !contact.organisation.isEmpty()) {
        contact.name = contact.organisation.join(text::PartSeparator);
        contact.nameFromOrganisation = true;
    }
    if (contact.name.isEmpty())
        contact.name = contact.phoneNumber.trimmed();
    if (contact.name.isEmpty())
        throw VCardError(contact.line, "a card without a name, organisation or number");

    contact.memoLines = notes;
    for (const QList<const ContentLine *> *kind : {&numbers.telephones, &numbers.mails, &numbers.webs})
        for (const ContentLine *line : *kind)
            if (line != chosen)
                if (const QString number = numberText(*line); !number.isEmpty())
                    contact.memoLines << kindOf(*line) + number;
    for (const ContentLine *line : numbers.addresses)
        if (const QString address = partsOf(line->text()).join(QLatin1Char(' ')); !address.isEmpty())
            contact.memoLines << address;
    for (const QString &title : titles)
        contact.detailLines << text::Title + title;
    QStringList readings;
    QStringList phoneticParts;
    for (const QString &part : phonetic)
        if (!part.isEmpty())
            phoneticParts << part;
    appendOnce(readings, phoneticParts.join(text::PartSeparator));
    appendOnce(readings, soundReading);
    for (const QString &reading : readings)
        contact.detailLines << text::Reading + reading;
    if (!categories.isEmpty())
        contact.detailLines << text::Categories + categories.join(text::CategorySeparator);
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

// The line (from 1) of a character of the decoded text.
int lineOf(const QString &text, qsizetype at)
{
    int line = 1;
    for (qsizetype i = 0; i < at; ++i)
        if (text.at(i) == u'\n' || (text.at(i) == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n')))
            ++line;
    return line;
}

} // namespace

QString VCardContact::memo(bool withOrganisation) const
{
    QStringList lines = memoLines;
    if (withOrganisation && !nameFromOrganisation && !organisation.isEmpty())
        lines << VCardImportTexts::Organisation + organisation.join(VCardImportTexts::PartSeparator);
    lines << detailLines;
    return lines.join(LineSeparator);
}

QByteArray vCardFileAsUtf8(const QByteArray &file)
{
    if (file.startsWith("\xEF\xBB\xBF"))
        return file.mid(3);
    std::optional<QStringDecoder::Encoding> encoding;
    qsizetype skip = 0;
    if (file.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        skip = 2;
    } else if (file.startsWith("\xFE\xFF")) {
        encoding = QStringDecoder::Utf16BE;
        skip = 2;
    } else if (file.size() >= 2 && file.size() % 2 == 0 && file.at(0) != '\0' && file.at(1) == '\0') {
        encoding = QStringDecoder::Utf16LE;
    } else if (file.size() >= 2 && file.size() % 2 == 0 && file.at(0) == '\0' && file.at(1) != '\0') {
        encoding = QStringDecoder::Utf16BE;
    }
    if (!encoding)
        return file;
    QStringDecoder decoder(*encoding);
    const QString text = decoder(QByteArrayView(file).sliced(skip));
    // The decoder passes a lone surrogate on; no character has one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || (decoder.hasError() && c == QChar::ReplacementCharacter))
            throw VCardError(lineOf(text, i), "a value that is not UTF-16");
    }
    return text.toUtf8();
}

QList<VCardContact> readVCardContacts(const QByteArray &file)
{
    QList<VCardContact> contacts;
    // The lines of the card being read, from its BEGIN on.
    QList<ContentLine> card;
    vcard::forEachContentLine(vCardFileAsUtf8(file), [&](ContentLine &&line) {
        if (card.isEmpty()) {
            if (!isMarker(line, "BEGIN"))
                throw VCardError(line.line, "a line outside a card");
            card.append(std::move(line));
            return;
        }
        // A card that another card's BEGIN follows lost its END.
        if (isMarker(line, "BEGIN"))
            throw VCardError(card.first().line, "a card without its end");
        const bool end = isMarker(line, "END");
        card.append(std::move(line));
        if (!end)
            return;
        if (!isOrganisation(card, 0, card.size() - 1))
            contacts.append(contactOf(card, 0, card.size() - 1));
        card.clear();
    });
    if (!card.isEmpty())
        throw VCardError(card.first().line, "a card without its end");
    return contacts;
}

} // namespace vorla
