#include "bench/ExportLimit.h"

#include "bench/Bench.h"
#include "common/core/Cp932.h"

#include <sqlite3.h>

#include <QFile>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Code page bytes of every character of the Basic Multilingual Plane, built
// once before any run is timed.
struct Cp932Table {
    std::vector<std::array<char, 3>> bytes; // [0] the length, then the bytes

    Cp932Table() : bytes(0x10000)
    {
        for (char32_t code = 0; code < 0x10000; ++code) {
            const QByteArray encoded = code < 0x80 ? QByteArray(1, char(code)) : cp932::encode(QString(QChar(char16_t(code))));
            bytes[code] = {char(encoded.size()), encoded.at(0), encoded.size() > 1 ? encoded.at(1) : '\0'};
        }
    }
};

const Cp932Table &table()
{
    static const Cp932Table built;
    return built;
}

// Appends one UTF-8 text as a quoted field in code page 932.
void appendField(std::string &out, const unsigned char *text, int size)
{
    const Cp932Table &cp932 = table();
    out += '"';
    for (int i = 0; i < size;) {
        const unsigned char lead = text[i];
        char32_t code;
        if (lead < 0x80) {
            if (lead == '"')
                out += '"';
            out += char(lead);
            ++i;
            continue;
        }
        if (lead < 0xE0) {
            code = char32_t(lead & 0x1F) << 6 | (text[i + 1] & 0x3F);
            i += 2;
        } else if (lead < 0xF0) {
            code = char32_t(lead & 0x0F) << 12 | char32_t(text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
            i += 3;
        } else {
            code = char32_t(lead & 0x07) << 18 | char32_t(text[i + 1] & 0x3F) << 12 | char32_t(text[i + 2] & 0x3F) << 6
                 | (text[i + 3] & 0x3F);
            i += 4;
        }
        if (code >= 0x10000) {
            const char32_t one[] = {code};
            out += cp932::encode(QString::fromUcs4(one, 1)).toStdString();
            continue;
        }
        const auto &bytes = cp932.bytes[code];
        out.append(&bytes[1], std::size_t(bytes[0]));
    }
    out += '"';
}

void appendField(std::string &out, sqlite3_stmt *statement, int column)
{
    appendField(out, sqlite3_column_text(statement, column), sqlite3_column_bytes(statement, column));
}

// A list written through stdio's buffer into a working file, renamed into
// place at the end.
class ListFile {
public:
    explicit ListFile(const QString &path) : m_path(QFile::encodeName(path)), m_working(m_path + ".limit")
    {
        m_file = std::fopen(m_working.constData(), "wb");
        if (!m_file)
            throw std::runtime_error("cannot write a bench list");
    }
    ~ListFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    ListFile(const ListFile &) = delete;
    ListFile &operator=(const ListFile &) = delete;

    void write(const std::string &line) { std::fwrite(line.data(), 1, line.size(), m_file); }
    void close()
    {
        const bool written = std::fclose(m_file) == 0;
        m_file = nullptr;
        if (!written || std::rename(m_working.constData(), m_path.constData()) != 0)
            throw std::runtime_error("cannot put a bench list in place");
    }

private:
    QByteArray m_path;
    QByteArray m_working;
    std::FILE *m_file = nullptr;
};

std::unordered_map<int, int> *currentPlaces = nullptr;

void placeOf(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto found = currentPlaces->find(sqlite3_value_int(arguments[0]));
    if (found == currentPlaces->end())
        sqlite3_result_null(context);
    else
        sqlite3_result_int(context, found->second);
}

sqlite3_stmt *prepare(sqlite3 *database, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(database));
    return statement;
}

bool stepToPlaced(sqlite3_stmt *statement)
{
    while (sqlite3_step(statement) == SQLITE_ROW)
        if (sqlite3_column_type(statement, 0) != SQLITE_NULL)
            return true;
    return false;
}

// The block list: cells column by column, written when full or when a
// "----" pair ends the block.
class Blocks {
public:
    Blocks(ListFile &file, int rows, int columns) : m_file(file), m_rows(rows), m_columns(columns), m_cells(rows * columns) {}

    void add(const std::string &name, const std::string &number, bool sectionMark)
    {
        m_open = true;
        if (sectionMark) {
            write();
            return;
        }
        m_cells[m_filled++] = {name, number};
        if (m_filled == m_cells.size())
            write();
    }
    void finish()
    {
        if (m_open)
            write();
    }

private:
    void write()
    {
        m_out.clear();
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_columns; ++c) {
                if (c > 0)
                    m_out += ',';
                const std::size_t index = std::size_t(c * m_rows + r);
                if (index < m_filled)
                    m_out += m_cells[index].first + ',' + m_cells[index].second;
                else
                    m_out += "\"\",\"\"";
            }
            m_out += "\r\n";
        }
        m_out += "\"\"\r\n\"\"\r\n";
        m_file.write(m_out);
        m_filled = 0;
        m_open = false;
    }

    ListFile &m_file;
    int m_rows;
    int m_columns;
    std::vector<std::pair<std::string, std::string>> m_cells;
    std::size_t m_filled = 0;
    bool m_open = false;
    std::string m_out;
};

} // namespace

void writeListsDirectly(const QString &databasePath, int rows, int columns, const QString &groupPath,
                        const QString &memberPath, const QString &blockPath)
{
    table();
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &database, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    runBareIntegrityCheck(database);
    // The tree order: children in sort order, depth first from the root.
    std::unordered_map<int, std::vector<int>> children;
    std::unordered_map<int, int> parentOf;
    sqlite3_stmt *links = prepare(database, "SELECT ID, ParentID FROM tblGroup ORDER BY ParentID, SortNumber, ID");
    while (sqlite3_step(links) == SQLITE_ROW) {
        children[sqlite3_column_int(links, 1)].push_back(sqlite3_column_int(links, 0));
        parentOf[sqlite3_column_int(links, 0)] = sqlite3_column_int(links, 1);
    }
    sqlite3_finalize(links);
    std::unordered_map<int, int> places{{0, 0}};
    std::vector<bool> topLevel{false};
    std::vector<std::pair<const std::vector<int> *, std::size_t>> stack;
    if (children.count(0))
        stack.push_back({&children[0], 0});
    while (!stack.empty()) {
        auto &[siblings, next] = stack.back();
        if (next == siblings->size()) {
            stack.pop_back();
            continue;
        }
        const int id = (*siblings)[next++];
        if (!places.emplace(id, int(topLevel.size())).second)
            continue;
        topLevel.push_back(parentOf[id] == 0);
        const auto found = children.find(id);
        if (found != children.end())
            stack.push_back({&found->second, 0});
    }
    currentPlaces = &places;
    sqlite3_create_function(database, "kobaru_place", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, placeOf,
                            nullptr, nullptr);
    sqlite3_stmt *groups =
        prepare(database, "SELECT kobaru_place(ID) AS place, Name, PhoneNumber, FaxNumber FROM tblGroup ORDER BY place");
    sqlite3_stmt *members = prepare(database, "SELECT kobaru_place(ParentID) AS place, Name, PhoneNumber "
                                              "FROM tblMember ORDER BY place, SortNumber, ID");

    ListFile groupFile(groupPath);
    ListFile memberFile(memberPath);
    std::unique_ptr<ListFile> blockFile;
    std::unique_ptr<Blocks> blocks;
    std::string line;
    groupFile.write(cp932::encode(QStringLiteral("\"名前\",\"電話番号\",\"FAX番号\"\r\n")).toStdString());
    const std::string memberHeader = cp932::encode(QStringLiteral("\"名前\",\"番号\"")).toStdString();
    memberFile.write(memberHeader + "\r\n");
    if (!blockPath.isEmpty()) {
        blockFile = std::make_unique<ListFile>(blockPath);
        blocks = std::make_unique<Blocks>(*blockFile, rows, columns);
        line.clear();
        for (int c = 0; c < columns; ++c)
            line += (c > 0 ? "," : "") + memberHeader;
        blockFile->write(line + "\r\n");
    }
    std::string name;
    std::string number;
    std::string memberText;
    const auto memberLine = [&](bool sectionMark) {
        memberText.clear();
        memberText.append(name).append(1, ',').append(number).append("\r\n");
        memberFile.write(memberText);
        if (blocks)
            blocks->add(name, number, sectionMark);
    };
    const auto emptyLine = [&] {
        name = "\"\"";
        number = "\"\"";
        memberLine(false);
    };
    emptyLine();
    bool groupLeft = stepToPlaced(groups);
    bool memberLeft = stepToPlaced(members);
    bool first = true;
    bool inGroup = false;
    int current = 0;
    while (groupLeft || memberLeft) {
        const int groupPlace = groupLeft ? sqlite3_column_int(groups, 0) : 0;
        const int memberPlace = memberLeft ? sqlite3_column_int(members, 0) : 0;
        if (groupLeft && (!memberLeft || groupPlace <= memberPlace)) {
            if (inGroup)
                emptyLine();
            if (topLevel[std::size_t(groupPlace)]) {
                groupFile.write("\"\",\"\",\"\"\r\n");
                if (!first) {
                    emptyLine();
                    name = number = "\"----\"";
                    memberLine(true);
                }
                first = false;
            }
            line.clear();
            appendField(line, groups, 1);
            line += ',';
            appendField(line, groups, 2);
            line += ',';
            appendField(line, groups, 3);
            line += "\r\n";
            groupFile.write(line);
            name.clear();
            number.clear();
            appendField(name, groups, 1);
            appendField(number, groups, 2);
            memberLine(name == "\"----\"" && number == "\"----\"");
            if (sqlite3_column_bytes(groups, 3) > 0) {
                name = "\"\"";
                number.clear();
                appendField(number, groups, 3);
                memberLine(false);
            }
            current = groupPlace;
            inGroup = true;
            groupLeft = stepToPlaced(groups);
        } else {
            if (memberPlace == current) {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(members, 1));
                if (text && std::strcmp(text, "-") == 0) {
                    emptyLine();
                } else {
                    name.clear();
                    number.clear();
                    appendField(name, members, 1);
                    appendField(number, members, 2);
                    memberLine(name == "\"----\"" && number == "\"----\"");
                }
            }
            memberLeft = stepToPlaced(members);
        }
    }
    if (inGroup)
        emptyLine();
    if (blocks)
        blocks->finish();
    sqlite3_finalize(groups);
    sqlite3_finalize(members);
    sqlite3_close(database);
    groupFile.close();
    memberFile.close();
    if (blockFile)
        blockFile->close();
}
