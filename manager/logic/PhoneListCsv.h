#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace vorla {

// Lines of the exported lists: fields in double quotes, separated by commas,
// in code page 932, each line ended by CR LF. A double quote inside a field
// is doubled, so commas and line breaks inside a field stay inside it.
class PhoneListCsv {
public:
    PhoneListCsv();

    void appendField(QByteArray &out, QStringView field);
    void appendLine(QByteArray &out, const QStringList &fields);
    QByteArray line(const QStringList &fields);

private:
    struct Encoded {
        std::uint8_t size = 0; // 0: not looked up yet
        std::array<char, 2> bytes{};
    };
    const Encoded &encodedAt(char16_t code);
    const QByteArray &encodedOutsideBmp(char32_t code);

    // Code page bytes of each character met so far, looked up once: a list
    // repeats the same few thousand characters, and converting one character
    // is costly. Characters of the Basic Multilingual Plane by their code
    // (one or two bytes each), the rare others in a hash.
    std::vector<Encoded> m_bmp;
    QHash<char32_t, QByteArray> m_outsideBmp;
};

} // namespace vorla
