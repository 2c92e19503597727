#pragma once

#include "common/ldap/LdapEntries.h"

#include <QByteArray>
#include <QString>

// The wanted entries as LDIF (RFC 2849) content records for slapadd or
// ldapadd, in tree order: "version: 1", then one record per entry, a value
// that is no SAFE-STRING (non-ASCII, a leading blank, colon or "<", a
// trailing blank, a line end) written in base64 after "::", lines folded
// at 76 characters. The base entry itself is not written.
QByteArray makeLdif(const QString &base, const WantedEntries &wanted);
