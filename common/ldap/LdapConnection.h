#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <utility>

// A failure of the LDAP server or of the way to it, in one line that names
// the cause ("cannot add uid=m3,dc=example,dc=com: Insufficient access").
class LdapError : public std::runtime_error {
public:
    explicit LdapError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// An entry's attributes in the order they are written: each attribute's name
// with its values, as UTF-8 text.
using LdapAttributes = QList<std::pair<QByteArray, QStringList>>;

// An entry a search found: its DN as the server spells it and the values of
// the attributes asked for, keyed by the attribute's name in lower case.
struct LdapFoundEntry {
    QString dn;
    QHash<QByteArray, QStringList> values;
};

// How to reach and bind: SASL EXTERNAL (on ldapi://, the peer's own
// identity) when bindDn is empty, else a simple bind with password.
struct LdapConnectOptions {
    QString uri;
    bool startTls = false;
    QString bindDn;
    QByteArray password;
};

// One connection to an LDAP server through libldap, bound for its life and
// unbound when it ends. Every request is synchronous and throws LdapError
// with the server's words when it fails.
class LdapConnection {
public:
    // A request that no answer follows within this long fails.
    static constexpr int AnswerTimeoutSeconds = 60;
    static constexpr int ConnectTimeoutSeconds = 10;
    // Entries a search asks for at a time (the paged-results control), so a
    // server's size limit does not cut a large directory short.
    static constexpr int SearchPageSize = 1000;

    explicit LdapConnection(const LdapConnectOptions &options);
    ~LdapConnection();
    LdapConnection(const LdapConnection &) = delete;
    LdapConnection &operator=(const LdapConnection &) = delete;

    enum class Scope { Base, Subtree };
    // Calls visit for every entry found; an absent base is the empty result
    // for a subtree and an LdapError naming it for a base search.
    void search(const QString &base, Scope scope, const QString &filter, const QList<QByteArray> &attributes,
                const std::function<void(const LdapFoundEntry &)> &visit);
    bool exists(const QString &dn);
    void add(const QString &dn, const LdapAttributes &attributes);
    // Replaces each attribute's values; no values removes the attribute.
    void replace(const QString &dn, const LdapAttributes &attributes);
    // Moves the entry (and everything below it) under newSuperior, keeping
    // its RDN.
    void move(const QString &dn, const QString &rdn, const QString &newSuperior);
    void remove(const QString &dn);

    // The same requests sent without waiting for their answers, so the
    // server works on the next while the answer of the one before travels
    // back; collect() takes the answers. The server may run requests sent
    // together in any order: the caller sends one that depends on another
    // only after that one's answer came.
    enum class Request { Add, Replace, Remove };
    void send(Request request, const QString &dn, const LdapAttributes &attributes = {});
    qsizetype pending() const { return m_pending.size(); }
    // Waits for the answers of the requests sent, one at a time, until at
    // most leave are pending; the first that failed throws, after every
    // other pending answer has come.
    void collect(qsizetype leave = 0);

private:
    [[noreturn]] void fail(const QString &what, int code) const;

    struct ldap *m_ldap = nullptr;
    // The requests sent whose answers have not come: message ID, what the
    // failure would say.
    QHash<int, QString> m_pending;
};

// The DN in LDAPv3's string form with its attribute names and values in
// lower case, for comparing two spellings of one DN; empty when dn is no
// DN.
QString comparableDn(const QString &dn);
