#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <bitset>
#include <functional>
#include <optional>

namespace phone {

// Mouse state in the convention of the menu windows' press handler.
inline constexpr int LeftButton = 1;
inline constexpr int ShiftAlone = 1;

// A member's number that the menu windows open instead of showing: the name
// of an existing file, or a text containing "http://", "www." or "mailto:"
// (case-sensitive).
bool isLinkNumber(const QString &number);

// The same rule for the numbers of many rows: the same answers as
// isLinkNumber with far fewer file lookups. A number holding no "/" can
// only name a file in the current folder, so the names of that folder are
// read once, and only the numbers found among them, or holding a "/", or
// naming one of the program's own resources (":..."), are looked up as
// files. A folder that cannot be listed, or holds more entries than
// rowCount, has each number looked up instead.
class LinkNumbers {
public:
    explicit LinkNumbers(qsizetype rowCount);
    bool isLink(const QString &number);

private:
    // beyondFolder: a name that is not looked for in the current folder (it
    // holds a slash or names a resource); ascii: it is ASCII alone.
    bool mayNameAFile(const QString &number, bool beyondFolder, bool ascii);

    // The entries of the current folder as the file system names them, and
    // those that are ASCII alone as text too, so that an ASCII number is
    // found without being encoded.
    struct FolderNames {
        QSet<QByteArray> bytes;
        QSet<QString> ascii;
        std::bitset<128> asciiFirsts; // the first characters of ascii
    };
    static std::optional<FolderNames> currentFolderNames(qsizetype limit);

    qsizetype m_rowCount;
    bool m_folderRead = false;
    std::optional<FolderNames> m_folderNames; // none: look each up
};

// Told of a target holding two "@" before it goes on unchanged; the window
// that opens links shows it to the user there.
using TwoAtsReport = std::function<void(const QString &target)>;

// A bare mail address (ASCII letters, digits, dots and a single "@" not at
// the start) gets "mailto:" in front; any other text comes back unchanged.
// A text with two "@" is reported first.
QString CheckMailto(const QString &target, const TwoAtsReport &reportTwoAts);

// Opens the target through the shell opener when button is the left one and
// Shift alone is held, after CheckMailto has looked at it. Returns the
// opener's result when it opened something, else 0.
int OpenLink(int button, int shift, const QString &target, const TwoAtsReport &reportTwoAts);

} // namespace phone
