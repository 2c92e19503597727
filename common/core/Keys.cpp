#include "common/core/Keys.h"

namespace keys {

QString groupKey(int id)
{
    return QString::number(id) + GroupSuffix;
}

QString memberKey(int id)
{
    return QString::number(id) + MemberSuffix;
}

bool isGroupKey(const QString &key)
{
    return key.endsWith(GroupSuffix);
}

bool isMemberKey(const QString &key)
{
    return key.endsWith(MemberSuffix);
}

bool isWellFormedKey(QStringView key)
{
    if (key.size() < 2 || (key.back() != GroupSuffix && key.back() != MemberSuffix))
        return false;
    const QStringView digits = key.first(key.size() - 1);
    bool isNumber = false;
    const int id = digits.toInt(&isNumber);
    return isNumber && id >= 0 && digits == QString::number(id);
}

int idOfKey(const QString &key)
{
    return key.left(key.size() - 1).toInt();
}

} // namespace keys
