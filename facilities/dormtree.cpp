/*
 * Builds the dormitory tree in memory for display and answers questions about it. load() reads the
 * tree table and the live residents with one query each, joins them by place and nests the rows
 * three levels deep, sorting children by the text they show. The DormText helpers write a bed's
 * text and take it apart again, so the two directions have to agree on the brackets. bedsUnder()
 * and find() walk a loaded tree without touching the database.
 */
#include "facilities/dormtree.h"

#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/yesno.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

QString DormNode::text() const
{
    if (level != 3)
        return name;
    QString t = DormText::bedNodeText(name, bedStyle);
    if (!residentName.isEmpty())
        t += u'(' + residentName + u')';
    return t;
}

namespace DormText {

QString bedNodeText(const QString &number, const QString &style)
{
    return style.isEmpty() ? number : number + u'[' + style + u']';
}

QString bedNumber(const QString &nodeText)
{
    const qsizetype open = nodeText.indexOf(u'[');
    return (open < 0 ? nodeText : nodeText.left(open)).trimmed();
}

QString bedStyle(const QString &nodeText)
{
    const qsizetype open = nodeText.indexOf(u'[');
    if (open < 0)
        return QString();
    // One character is the whole type. For "3[]" that character is the closing bracket itself,
    // which the next line turns into an empty type.
    const QString style = nodeText.mid(open + 1, 1).trimmed();
    return style == QLatin1String("]") ? QString() : style;
}

bool showsResident(const QString &nodeText)
{
    return nodeText.contains(u'(');
}

}  // namespace DormText

namespace {

struct Row {
    qint64 nkey;
    qint64 parent;
    QString name;
    QString style;
};

// The separator keeps the parts apart: without it dormitory A1 with room 1 and dormitory A with
// room 11 would give the same key.
QString placeKey(const QString &dorm, const QString &room, const QString &bed, const QString &style)
{
    return dorm + u'\x1f' + room + u'\x1f' + bed + u'\x1f' + style;
}

// Texts compare character by character and not as numbers, so room 10 comes before room 2, and bed
// "10[上]" even before "1[上]", because "0" sorts ahead of "[".
void sortChildren(DormNode &node)
{
    std::stable_sort(node.children.begin(), node.children.end(),
                     [](const DormNode &a, const DormNode &b) { return a.text() < b.text(); });
}

}  // namespace

namespace DormTree {

DormNode load(Database &db, const AcctCode &code)
{
    const QString dorm = Dialect::checkedIdentifier(code.tableName(QStringLiteral("dorm")));
    const QString person = Dialect::checkedIdentifier(code.sharedTableName(QStringLiteral("person")));

    QList<Row> rows;
    QSqlQuery q = db.query(QStringLiteral("select nkey,parent,dorm_name,bedstyle from %1 order by nkey").arg(dorm));
    while (nextRow(q))
        rows.append(Row{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                        q.value(3).toString().trimmed()});

    // the first resident of each bed, by number
    QHash<QString, QString> residents;
    // Descending on purpose: insert() overwrites, so the last row read for a bed wins. With E002
    // and E001 both in one bed, E001 is read last and is the name shown.
    QSqlQuery r = db.query(QStringLiteral("select dorm_no,room_no,bed_no,bedstyle,emp_name from %1 "
                                          "where checkin=? and cz=0 order by emp_no desc,issue desc")
                               .arg(person),
                           {YesNo::yes()});
    while (nextRow(r))
        residents.insert(placeKey(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                  r.value(3).toString()),
                         r.value(4).toString().trimmed());

    DormNode root;
    // An empty table gives a default root with key 0 and no children.
    if (rows.isEmpty())
        return root;
    root.nkey = rows.first().nkey;
    root.parent = rows.first().parent;
    root.name = rows.first().name;

    QHash<qint64, QList<const Row *>> byParent;
    // Starts after the root so that it cannot be listed among its own children. The map points
    // into rows, which must not change from here on.
    for (qsizetype i = 1; i < rows.size(); ++i)
        byParent[rows.at(i).parent].append(&rows.at(i));
    auto childrenOf = [&byParent](qint64 key) { return byParent.value(key); };

    // A row whose parent is not reached from the root is left out of the tree.
    for (const Row *d : childrenOf(root.nkey)) {
        DormNode dn{d->nkey, d->parent, 1, d->name, {}, {}, {}};
        for (const Row *rm : childrenOf(d->nkey)) {
            DormNode rn{rm->nkey, rm->parent, 2, rm->name, {}, {}, {}};
            for (const Row *b : childrenOf(rm->nkey)) {
                DormNode bn{b->nkey, b->parent, 3, b->name, b->style, {}, {}};
                bn.residentName = residents.value(placeKey(d->name, rm->name, b->name, b->style));
                rn.children.append(bn);
            }
            // Runs after the residents are filled in, because a bed's text includes the name.
            sortChildren(rn);
            dn.children.append(rn);
        }
        sortChildren(dn);
        root.children.append(dn);
    }
    sortChildren(root);
    return root;
}

// dorm and room matter only when the walk starts below them: a room node needs its dormitory
// passed in, a bed node both. From a dormitory or the root, the names are picked up on the way
// down.
QList<BedPlace> bedsUnder(const DormNode &node, const QString &dorm, const QString &room)
{
    QList<BedPlace> out;
    switch (node.level) {
    case 3:
        out.append(BedPlace{dorm, room, node.name.trimmed(), node.bedStyle});
        break;
    case 2:
        for (const DormNode &c : node.children)
            out += bedsUnder(c, dorm, node.name.trimmed());
        break;
    case 1:
        for (const DormNode &c : node.children)
            out += bedsUnder(c, node.name.trimmed());
        break;
    default:
        for (const DormNode &c : node.children)
            out += bedsUnder(c);
        break;
    }
    return out;
}

// Depth first, the node itself included. The pointer leads into the caller's tree and is good only
// while that tree lives unchanged.
const DormNode *find(const DormNode &root, qint64 nkey)
{
    if (root.nkey == nkey)
        return &root;
    for (const DormNode &c : root.children)
        if (const DormNode *f = find(c, nkey))
            return f;
    return nullptr;
}

}  // namespace DormTree
