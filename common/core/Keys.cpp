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

int idOfKey(const QString &key)
{
    return key.left(key.size() - 1).toInt();
}

} // namespace keys
