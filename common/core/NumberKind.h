#pragma once

#include <QString>

// What a member's number is, as the viewer opens it: a telephone number, a
// mail address, a web address or a file. Every writer that hands a number to
// another program (vCard, LDAP) asks here, so they file it alike.
enum class NumberKind { Telephone, Mail, Web, File };

struct ClassifiedNumber {
    NumberKind kind;
    QString value; // the number without a "mailto:" in front
};

ClassifiedNumber classifyNumber(const QString &number);
