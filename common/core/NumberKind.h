#pragma once

#include <QString>

// What a member's number is: a telephone number, a mail address, a web
// address or a file (a path, whether or not the file is on this machine). Every writer that hands a number to
// another program (vCard, LDAP) asks here, so they file it alike.
enum class NumberKind { Telephone, Mail, Web, File };

struct ClassifiedNumber {
    NumberKind kind;
    // The number as its kind is written: a mail address without "mailto:",
    // a file's path (a "file:" URL's local path).
    QString value;
};

ClassifiedNumber classifyNumber(const QString &number);

// A file's path as the URL other programs are given for it: file:/// (a
// share's file://server/) with its non-ASCII bytes and spaces
// percent-encoded, and its commas, semicolons and backslashes too, so nothing
// is left for a reader to split at or unescape. A drive's path keeps its
// letter (file:///C:/...).
QString fileUrlOf(QString path);
