// The order in which the group tree is built, without a window.
#include "manager/logic/GroupTreeOrder.h"

#include <QStringList>
#include <QTest>

using namespace vorla;

class GroupTreeOrderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void treeOrderWalksEachSubtreeBeforeTheNextSibling()
    {
        const auto group = [](int id, int parent, const char *name) {
            return GroupOutline{id, parent, QString::fromUtf8(name)};
        };
        // As DirectoryStore::groupOutlines orders them: by parent, then sort order.
        const QList<GroupOutline> groups{group(2, 0, "B"),   group(1, 0, "A"),  group(0, 0, "zero"),
                                         group(5, 1, "A1"),  group(6, 2, "B1"), group(7, 5, "A1a"),
                                         group(8, 9, "loop"), group(9, 8, "loop"), group(10, 11, "orphan")};
        const auto walk = [&](int start) {
            QStringList order;
            for (const GroupOutline &node : groupTreeOrder(groups, start))
                order << QStringLiteral("%1>%2:%3").arg(node.parentId).arg(node.id).arg(node.name);
            return order;
        };
        QCOMPARE(walk(0), QStringList({"0>2:B", "2>6:B1", "0>1:A", "1>5:A1", "5>7:A1a"}));
        QCOMPARE(walk(1), QStringList({"1>5:A1", "5>7:A1a"}));
        QCOMPARE(walk(8), QStringList({"8>9:loop"})); // the loop stops where it began
    }
};

QTEST_APPLESS_MAIN(GroupTreeOrderTest)
#include "test_group_tree_order.moc"
