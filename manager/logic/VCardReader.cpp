#include "manager/logic/VCardReader.h"

#include "common/core/Program.h"
#include "manager/logic/VCardImportTexts.h"

#include <QStringDecoder>
#include <QUrl>
#include <QVarLengthArray>

#include <span>
#include <vector>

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
    using Lines = QVarLengthArray<const ContentLine *, 4>;
    Lines telephones;
    Lines mails;
    Lines webs;
    Lines addresses;
};

// Whether the line has that name: compared byte by byte in place, for each
// line against each name the reader knows.
bool isNamed(const ContentLine &line, QByteArrayView name)
{
    if (line.name.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (line.name.at(i) != name.at(i))
            return false;
    return true;
}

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
    if (isNamed(line, "TEL") && number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
        return telephoneOfUri(number);
    return number;
}

// The word a further number's memo line begins with, after its TYPE.
const QString &kindOf(const ContentLine &line)
{
    enum : quint32 { Fax = 1, Cell = 2, Mobile = 4, IPhone = 8, Home = 16, Work = 32 };
    const quint32 types = line.typesAmong({"FAX", "CELL", "MOBILE", "IPHONE", "HOME", "WORK"});
    if (isNamed(line, "TEL") && (types & Fax))
        return text::Fax;
    if (types & (Cell | Mobile | IPhone))
        return text::Mobile;
    if (types & Home)
        return text::Home;
    if (types & Work)
        return text::Work;
    return text::Other;
}

// The non-empty parts of a structured value, trimmed.
QStringList partsOf(const QString &value)
{
    QStringList parts = vcard::structuredComponents(value);
    parts.removeIf([](const QString &part) { return QStringView(part).trimmed().isEmpty(); });
    for (QString &part : parts)
        part = std::move(part).trimmed();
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

// The card from its BEGIN line to its END line.
VCardContact contactOf(std::span<const ContentLine> lines)
{
    VCardContact contact;
    contact.line = lines.front().line;
    CardNumbers numbers;
    // The card's notes, the memo's first lines, read in file order with the
    // card's other lines (the first line that cannot be read is named).
    QVarLengthArray<QString, 2> notes;
    QStringList titles;
    QStringList categories;
    QString soundReading;
    // X-PHONETIC-LAST-NAME, -MIDDLE-NAME, -FIRST-NAME, in that order.
    QString phonetic[3];
    for (const ContentLine &line : lines.subspan(1, lines.size() - 2)) {
        const auto name = [&line](QByteArrayView wanted) { return isNamed(line, wanted); };
        if (name("FN")) {
            contact.name = vcard::unescapeText(line.text());
        } else if (name("N")) {
            // The family name and the given name, the first two.
            const QStringList parts = vcard::structuredComponents(line.text(), 2);
            contact.lastName = parts.value(0);
            contact.firstName = parts.value(1);
        } else if (name("TEL")) {
            numbers.telephones << &line;
        } else if (name("EMAIL")) {
            numbers.mails << &line;
        } else if (name("URL")) {
            numbers.webs << &line;
        } else if (name("ADR")) {
            numbers.addresses << &line;
        } else if (name("NOTE")) {
            if (QString note = vcard::unescapeText(line.text()); !note.isEmpty())
                notes << std::move(note);
        } else if (name("REV")) {
            contact.revision = revisionOf(line.text());
        } else if (name("ORG")) {
            contact.organisation = partsOf(line.text());
        } else if (name("TITLE")) {
            appendOnce(titles, vcard::unescapeText(line.text()).trimmed());
        } else if (name("CATEGORIES")) {
            for (const QString &category : listOf(line.text()))
                appendOnce(categories, category);
        } else if (name("X-GN")) {
            // The group a Japanese phone files the entry under.
            appendOnce(categories, vcard::unescapeText(line.text()).trimmed());
        } else if (name("SOUND") && line.hasType("X-IRMC-N")) {
            // The name's reading as Japanese phones write it.
            soundReading = partsOf(line.text()).join(text::PartSeparator);
        } else if (name("X-PHONETIC-LAST-NAME")) {
            phonetic[0] = vcard::unescapeText(line.text()).trimmed();
        } else if (name("X-PHONETIC-MIDDLE-NAME")) {
            phonetic[1] = vcard::unescapeText(line.text()).trimmed();
        } else if (name("X-PHONETIC-FIRST-NAME")) {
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

    // The memo's lines are written into one string, with room for them all.
    QString &head = contact.memoText;
    qsizetype room = 0;
    for (const QString &note : notes)
        room += LineSeparator.size() + note.size();
    for (const CardNumbers::Lines *kind : {&numbers.telephones, &numbers.mails, &numbers.webs, &numbers.addresses})
        for (const ContentLine *line : *kind)
            room += LineSeparator.size() + text::Other.size() + line->value().size();
    room += LineSeparator.size() + text::Organisation.size();
    for (const QString &part : std::as_const(contact.organisation))
        room += text::PartSeparator.size() + part.size();
    head.reserve(room);
    const auto addLine = [](QString &memo, const QString &prefix, const QString &value) {
        if (!memo.isEmpty())
            memo += LineSeparator;
        memo += prefix;
        memo += value;
    };
    for (const QString &note : notes)
        addLine(head, QString(), note);
    for (const CardNumbers::Lines *kind : {&numbers.telephones, &numbers.mails, &numbers.webs})
        for (const ContentLine *line : *kind)
            if (line != chosen)
                if (const QString number = numberText(*line); !number.isEmpty())
                    addLine(head, kindOf(*line), number);
    for (const ContentLine *line : numbers.addresses)
        if (const QString address = partsOf(line->text()).join(QLatin1Char(' ')); !address.isEmpty())
            addLine(head, QString(), address);
    if (!contact.nameFromOrganisation && !contact.organisation.isEmpty()) {
        const qsizetype from = head.size();
        addLine(head, text::Organisation, contact.organisation.join(text::PartSeparator));
        contact.organisationFrom = from;
        contact.organisationTo = head.size();
    }
    const qsizetype tailStart = head.size();
    for (const QString &title : titles)
        addLine(head, text::Title, title);
    QStringList readings;
    QStringList phoneticParts;
    for (const QString &part : phonetic)
        if (!part.isEmpty())
            phoneticParts << part;
    appendOnce(readings, phoneticParts.join(text::PartSeparator));
    appendOnce(readings, soundReading);
    for (const QString &reading : readings)
        addLine(head, text::Reading, reading);
    if (!categories.isEmpty())
        addLine(head, text::Categories, categories.join(text::CategorySeparator));
    // The "所属: …" line first: the separator after it goes with it.
    if (contact.organisationFrom == 0 && contact.organisationTo > 0 && head.size() > tailStart)
        contact.organisationTo += LineSeparator.size();
    if (head.isEmpty())
        head = QString();
    return contact;
}

// A card of an organisation rather than a person: 4.0's KIND:org, or the
// mark 3.0 writers (ours among them) give a company's card.
bool isOrganisation(std::span<const ContentLine> lines)
{
    for (const ContentLine &line : lines) {
        if (isNamed(line, "KIND") && line.text().trimmed().compare(QStringLiteral("org"), Qt::CaseInsensitive) == 0)
            return true;
        if (isNamed(line, "X-ABSHOWAS")
            && line.text().trimmed().compare(QStringLiteral("COMPANY"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isMarker(const ContentLine &line, QByteArrayView name)
{
    return isNamed(line, name) && line.value().trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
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
    if (withOrganisation || organisationTo == organisationFrom)
        return memoText;
    if (organisationTo - organisationFrom == memoText.size())
        return QString();
    return memoText.left(organisationFrom) + memoText.mid(organisationTo);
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
    // As many as the file has BEGIN lines, nearly always: the list is not
    // moved as it grows.
    contacts.reserve(file.count("BEGIN:VCARD") + 1);
    forEachVCardContact(file, [&contacts](VCardContact &&contact) { contacts.append(std::move(contact)); });
    return contacts;
}

void forEachVCardContact(const QByteArray &file, const std::function<void(VCardContact &&contact)> &take)
{
    // The lines of the card being read, from its BEGIN on; its room is kept
    // for the next card.
    std::vector<ContentLine> card;
    const QByteArray utf8 = vCardFileAsUtf8(file);
    vcard::forEachContentLine(utf8, [&](ContentLine &&line) {
        if (card.empty()) {
            if (!isMarker(line, "BEGIN"))
                throw VCardError(line.line, "a line outside a card");
            card.push_back(std::move(line));
            return;
        }
        // A card that another card's BEGIN follows lost its END.
        if (isMarker(line, "BEGIN"))
            throw VCardError(card.front().line, "a card without its end");
        const bool end = isMarker(line, "END");
        card.push_back(std::move(line));
        if (!end)
            return;
        if (!isOrganisation(card))
            take(contactOf(card));
        card.clear();
    });
    if (!card.empty())
        throw VCardError(card.front().line, "a card without its end");
}

} // namespace vorla
