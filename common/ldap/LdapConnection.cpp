#include "common/ldap/LdapConnection.h"

#include <ldap.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The values of one attribute as libldap takes them: berval pointers into
// UTF-8 bytes that live as long as this does.
struct BerValues {
    explicit BerValues(const QStringList &values)
    {
        for (const QString &value : values)
            bytes.push_back(value.toUtf8());
        for (QByteArray &value : bytes)
            bervals.push_back(berval{ber_len_t(value.size()), value.data()});
        for (berval &value : bervals)
            pointers.push_back(&value);
        pointers.push_back(nullptr);
    }
    std::vector<QByteArray> bytes;
    std::vector<berval> bervals;
    std::vector<berval *> pointers;
};

// The modifications of one request, with what they point to.
struct Modifications {
    Modifications(const LdapAttributes &attributes, int operation)
    {
        for (const auto &[name, values] : attributes) {
            names.push_back(name);
            values_.push_back(std::make_unique<BerValues>(values));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            LDAPMod mod{};
            mod.mod_op = operation | LDAP_MOD_BVALUES;
            mod.mod_type = names[i].data();
            mod.mod_bvalues = values_[i]->bytes.empty() ? nullptr : values_[i]->pointers.data();
            mods.push_back(mod);
        }
        for (LDAPMod &mod : mods)
            pointers.push_back(&mod);
        pointers.push_back(nullptr);
    }
    std::vector<QByteArray> names;
    std::vector<std::unique_ptr<BerValues>> values_;
    std::vector<LDAPMod> mods;
    std::vector<LDAPMod *> pointers;
};

QString diagnosticOf(LDAP *ldap)
{
    char *message = nullptr;
    if (ldap_get_option(ldap, LDAP_OPT_DIAGNOSTIC_MESSAGE, &message) != LDAP_OPT_SUCCESS || !message)
        return QString();
    const QString text = QString::fromUtf8(message).simplified();
    ldap_memfree(message);
    return text;
}

} // namespace

void LdapConnection::fail(const QString &what, int code) const
{
    QString cause = QString::fromUtf8(ldap_err2string(code));
    const QString diagnostic = m_ldap ? diagnosticOf(m_ldap) : QString();
    if (!diagnostic.isEmpty() && diagnostic != cause)
        cause += QStringLiteral(" (") + diagnostic + QLatin1Char(')');
    throw LdapError(what + QStringLiteral(": ") + cause);
}

LdapConnection::LdapConnection(const LdapConnectOptions &options)
{
    const QByteArray uri = options.uri.toUtf8();
    int code = ldap_initialize(&m_ldap, uri.constData());
    if (code != LDAP_SUCCESS) {
        m_ldap = nullptr;
        fail(QStringLiteral("cannot use the LDAP URI %1").arg(options.uri), code);
    }
    std::unique_ptr<LDAP, void (*)(LDAP *)> guard(m_ldap,
                                                  [](LDAP *ldap) { ldap_unbind_ext_s(ldap, nullptr, nullptr); });
    const int version = LDAP_VERSION3;
    ldap_set_option(m_ldap, LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(m_ldap, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    timeval connectTimeout{ConnectTimeoutSeconds, 0};
    ldap_set_option(m_ldap, LDAP_OPT_NETWORK_TIMEOUT, &connectTimeout);
    timeval answerTimeout{AnswerTimeoutSeconds, 0};
    ldap_set_option(m_ldap, LDAP_OPT_TIMEOUT, &answerTimeout);
    if (options.startTls) {
        code = ldap_start_tls_s(m_ldap, nullptr, nullptr);
        if (code != LDAP_SUCCESS)
            fail(QStringLiteral("StartTLS with %1 failed").arg(options.uri), code);
    }
    if (options.bindDn.isEmpty()) {
        // An empty initial response: no authorization identity, so the
        // authenticated one (on ldapi://, the peer's user) is used. Without
        // one, the server asks for it in a second step.
        char nothing[] = "";
        berval noIdentity{0, nothing};
        code = ldap_sasl_bind_s(m_ldap, nullptr, "EXTERNAL", &noIdentity, nullptr, nullptr, nullptr);
        if (code == LDAP_SASL_BIND_IN_PROGRESS)
            code = ldap_sasl_bind_s(m_ldap, nullptr, "EXTERNAL", &noIdentity, nullptr, nullptr, nullptr);
        if (code == LDAP_SERVER_DOWN || code == LDAP_CONNECT_ERROR || code == LDAP_TIMEOUT)
            fail(QStringLiteral("cannot reach the LDAP server %1").arg(options.uri), code);
        if (code != LDAP_SUCCESS)
            fail(QStringLiteral("the LDAP server %1 refused the SASL EXTERNAL bind").arg(options.uri), code);
    } else {
        const QByteArray dn = options.bindDn.toUtf8();
        QByteArray password = options.password;
        berval credentials{ber_len_t(password.size()), password.data()};
        code = ldap_sasl_bind_s(m_ldap, dn.constData(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
        password.fill('\0');
        if (code == LDAP_SERVER_DOWN || code == LDAP_CONNECT_ERROR || code == LDAP_TIMEOUT)
            fail(QStringLiteral("cannot reach the LDAP server %1").arg(options.uri), code);
        if (code != LDAP_SUCCESS)
            fail(QStringLiteral("the LDAP server %1 refused the bind as %2").arg(options.uri, options.bindDn), code);
    }
    guard.release();
}

LdapConnection::~LdapConnection()
{
    ldap_unbind_ext_s(m_ldap, nullptr, nullptr);
}

void LdapConnection::search(const QString &base, Scope scope, const QString &filter,
                            const QList<QByteArray> &attributes,
                            const std::function<void(const LdapFoundEntry &)> &visit)
{
    const QByteArray baseBytes = base.toUtf8();
    const QByteArray filterBytes = filter.toUtf8();
    std::vector<QByteArray> names(attributes.begin(), attributes.end());
    std::vector<char *> namePointers;
    for (QByteArray &name : names)
        namePointers.push_back(name.data());
    namePointers.push_back(nullptr);
    berval *cookie = nullptr;
    const auto freeCookie = [&cookie] {
        if (cookie)
            ber_bvfree(cookie);
        cookie = nullptr;
    };
    // First without pages, which slapd's back-mdb answers far sooner in a
    // large database; in pages once the server's size limit cut that short.
    bool paged = false;
    for (;;) {
        LDAPControl *page = nullptr;
        int code = paged ? ldap_create_page_control(m_ldap, SearchPageSize, cookie, 0, &page) : LDAP_SUCCESS;
        if (code != LDAP_SUCCESS) {
            freeCookie();
            fail(QStringLiteral("cannot search %1").arg(base), code);
        }
        LDAPControl *controls[] = {page, nullptr};
        LDAPMessage *result = nullptr;
        code = ldap_search_ext_s(m_ldap, baseBytes.constData(),
                                 scope == Scope::Base ? LDAP_SCOPE_BASE : LDAP_SCOPE_SUBTREE, filterBytes.constData(),
                                 namePointers.data(), 0, paged ? controls : nullptr, nullptr, nullptr, LDAP_NO_LIMIT,
                                 &result);
        if (page)
            ldap_control_free(page);
        std::unique_ptr<LDAPMessage, int (*)(LDAPMessage *)> owned(result, ldap_msgfree);
        if (code == LDAP_NO_SUCH_OBJECT && scope == Scope::Subtree) {
            freeCookie();
            return;
        }
        if (code == LDAP_SIZELIMIT_EXCEEDED && !paged) {
            paged = true;
            continue;
        }
        if (code != LDAP_SUCCESS) {
            freeCookie();
            fail(QStringLiteral("cannot search %1").arg(base), code);
        }
        for (LDAPMessage *entry = ldap_first_entry(m_ldap, result); entry; entry = ldap_next_entry(m_ldap, entry)) {
            LdapFoundEntry found;
            char *dn = ldap_get_dn(m_ldap, entry);
            found.dn = QString::fromUtf8(dn);
            ldap_memfree(dn);
            BerElement *position = nullptr;
            for (char *name = ldap_first_attribute(m_ldap, entry, &position); name;
                 name = ldap_next_attribute(m_ldap, entry, position)) {
                berval **values = ldap_get_values_len(m_ldap, entry, name);
                QStringList &texts = found.values[QByteArray(name).toLower()];
                for (berval **value = values; value && *value; ++value)
                    texts.append(QString::fromUtf8((*value)->bv_val, qsizetype((*value)->bv_len)));
                ldap_value_free_len(values);
                ldap_memfree(name);
            }
            if (position)
                ber_free(position, 0);
            visit(found);
        }
        LDAPControl **answered = nullptr;
        int resultCode = LDAP_SUCCESS;
        code = ldap_parse_result(m_ldap, result, &resultCode, nullptr, nullptr, nullptr, &answered, 0);
        freeCookie();
        if (code != LDAP_SUCCESS)
            fail(QStringLiteral("cannot search %1").arg(base), code);
        LDAPControl *pageAnswer = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, answered, nullptr);
        if (pageAnswer) {
            ber_int_t estimate = 0;
            berval next{0, nullptr};
            if (ldap_parse_pageresponse_control(m_ldap, pageAnswer, &estimate, &next) == LDAP_SUCCESS
                && next.bv_len > 0)
                cookie = ber_bvdup(&next);
            ber_memfree(next.bv_val);
        }
        ldap_controls_free(answered);
        if (!cookie)
            return;
    }
}

bool LdapConnection::exists(const QString &dn)
{
    const QByteArray bytes = dn.toUtf8();
    char noAttributes[] = LDAP_NO_ATTRS;
    char *attributes[] = {noAttributes, nullptr};
    LDAPMessage *result = nullptr;
    const int code = ldap_search_ext_s(m_ldap, bytes.constData(), LDAP_SCOPE_BASE, "(objectClass=*)", attributes, 1,
                                       nullptr, nullptr, nullptr, 1, &result);
    ldap_msgfree(result);
    if (code == LDAP_NO_SUCH_OBJECT)
        return false;
    if (code != LDAP_SUCCESS)
        fail(QStringLiteral("cannot read %1").arg(dn), code);
    return true;
}

void LdapConnection::add(const QString &dn, const LdapAttributes &attributes)
{
    Modifications mods(attributes, LDAP_MOD_ADD);
    const QByteArray bytes = dn.toUtf8();
    const int code = ldap_add_ext_s(m_ldap, bytes.constData(), mods.pointers.data(), nullptr, nullptr);
    if (code != LDAP_SUCCESS)
        fail(QStringLiteral("cannot add %1").arg(dn), code);
}

void LdapConnection::replace(const QString &dn, const LdapAttributes &attributes)
{
    Modifications mods(attributes, LDAP_MOD_REPLACE);
    const QByteArray bytes = dn.toUtf8();
    const int code = ldap_modify_ext_s(m_ldap, bytes.constData(), mods.pointers.data(), nullptr, nullptr);
    if (code != LDAP_SUCCESS)
        fail(QStringLiteral("cannot change %1").arg(dn), code);
}

void LdapConnection::move(const QString &dn, const QString &rdn, const QString &newSuperior)
{
    const QByteArray bytes = dn.toUtf8();
    const QByteArray rdnBytes = rdn.toUtf8();
    const QByteArray superior = newSuperior.toUtf8();
    const int code = ldap_rename_s(m_ldap, bytes.constData(), rdnBytes.constData(), superior.constData(), 1, nullptr,
                                   nullptr);
    if (code != LDAP_SUCCESS)
        fail(QStringLiteral("cannot move %1 under %2").arg(dn, newSuperior), code);
}

void LdapConnection::remove(const QString &dn)
{
    const QByteArray bytes = dn.toUtf8();
    const int code = ldap_delete_ext_s(m_ldap, bytes.constData(), nullptr, nullptr);
    if (code != LDAP_SUCCESS)
        fail(QStringLiteral("cannot delete %1").arg(dn), code);
}

void LdapConnection::send(Request request, const QString &dn, const LdapAttributes &attributes)
{
    const QByteArray bytes = dn.toUtf8();
    int id = 0;
    int code = LDAP_SUCCESS;
    QString what;
    switch (request) {
    case Request::Add: {
        Modifications mods(attributes, LDAP_MOD_ADD);
        code = ldap_add_ext(m_ldap, bytes.constData(), mods.pointers.data(), nullptr, nullptr, &id);
        what = QStringLiteral("cannot add %1").arg(dn);
        break;
    }
    case Request::Replace: {
        Modifications mods(attributes, LDAP_MOD_REPLACE);
        code = ldap_modify_ext(m_ldap, bytes.constData(), mods.pointers.data(), nullptr, nullptr, &id);
        what = QStringLiteral("cannot change %1").arg(dn);
        break;
    }
    case Request::Remove:
        code = ldap_delete_ext(m_ldap, bytes.constData(), nullptr, nullptr, &id);
        what = QStringLiteral("cannot delete %1").arg(dn);
        break;
    }
    if (code != LDAP_SUCCESS) {
        // An earlier failure, if any, is the one collect() names.
        collect();
        fail(what, code);
    }
    m_pending.insert(id, what);
}

void LdapConnection::collect(qsizetype leave)
{
    std::optional<LdapError> first;
    while (m_pending.size() > (first ? 0 : leave)) {
        LDAPMessage *answer = nullptr;
        timeval timeout{AnswerTimeoutSeconds, 0};
        const int kind = ldap_result(m_ldap, LDAP_RES_ANY, LDAP_MSG_ALL, &timeout, &answer);
        if (kind <= 0) {
            ldap_msgfree(answer);
            int code = LDAP_TIMEOUT;
            if (kind < 0)
                ldap_get_option(m_ldap, LDAP_OPT_RESULT_CODE, &code);
            const QString what = m_pending.begin().value();
            m_pending.clear();
            if (first)
                throw *first;
            fail(what, code);
        }
        const int id = ldap_msgid(answer);
        int code = LDAP_SUCCESS;
        char *diagnostic = nullptr;
        const int parsed = ldap_parse_result(m_ldap, answer, &code, nullptr, &diagnostic, nullptr, nullptr, 1);
        const QString what = m_pending.take(id);
        if (parsed != LDAP_SUCCESS)
            code = parsed;
        if (code != LDAP_SUCCESS && !first) {
            QString cause = QString::fromUtf8(ldap_err2string(code));
            const QString detail = QString::fromUtf8(diagnostic ? diagnostic : "").simplified();
            if (!detail.isEmpty() && detail != cause)
                cause += QStringLiteral(" (") + detail + QLatin1Char(')');
            first.emplace(what + QStringLiteral(": ") + cause);
        }
        ldap_memfree(diagnostic);
    }
    if (first)
        throw *first;
}

QString comparableDn(const QString &dn)
{
    const QByteArray bytes = dn.toUtf8();
    char *normal = nullptr;
    if (ldap_dn_normalize(bytes.constData(), LDAP_DN_FORMAT_LDAP, &normal, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS)
        return QString();
    QString text = normal ? QString::fromUtf8(normal) : QString();
    ldap_memfree(normal);
    return text.toLower();
}
