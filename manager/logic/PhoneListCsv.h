#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace vorla {

// Lines of the exported lists: fields in double quotes, separated by commas,
// in code page 932, each line ended by CR LF. A double quote inside a field
// is doubled, so commas and line breaks inside a field stay inside it.
class PhoneListCsv {
public:
    void appendLine(QByteArray &out, const QStringList &fields);
    QByteArray line(const QStringList &fields);

private:
    void appendField(QByteArray &out, const QString &field);

    // Code page bytes of each character met so far: a list repeats the same
    // few thousand characters, and converting one character is costly.
    QHash<char32_t, QByteArray> m_encoded;
};

} // namespace vorla
