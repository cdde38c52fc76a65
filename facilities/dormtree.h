#pragma once

// The dormitory tree of an account and book ("dorm" + account code): the
// root "所有宿舍", the dormitories (level 1), their rooms (level 2) and the
// beds of each room (level 3), as every dormitory tree view shows it. A bed
// node's text is its number and type, "1[上]", followed by the resident's
// name, "1[上](张三)", while a live person checked in to it.

#include "core/bedplace.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QString>

class Database;

struct DormNode {
    qint64 nkey = 0;
    qint64 parent = 0;
    int level = 0;            // 0 root, 1 dormitory, 2 room, 3 bed
    QString name;             // dorm_name
    QString bedStyle;         // beds only, trimmed
    QString residentName;     // beds only: the live resident's trimmed name, or empty
    QList<DormNode> children; // ordered by their texts

    QString text() const;
};

namespace DormText {

// "1[上]" or "1" when the type is empty.
QString bedNodeText(const QString &number, const QString &style);
// Number and type of a bed node's text: the text before "[" and the one
// character after it ("3[上](张三)" -> 3, 上; "3" -> 3, "").
QString bedNumber(const QString &nodeText);
QString bedStyle(const QString &nodeText);
// Whether a bed node's text shows a resident.
bool showsResident(const QString &nodeText);

}  // namespace DormText

namespace DormTree {

inline const QString kRootName = QStringLiteral("所有宿舍");
inline const QStringList kBedStyles = {QStringLiteral("上"), QStringLiteral("下"), QStringLiteral("单")};

// The tree of the code's book, read from the database: the row with the
// smallest nkey is the root; levels below the beds are not shown. Live
// residents (checkin "是", cz 0) come from the one person table.
DormNode load(Database &db, const AcctCode &code);

// Every bed of the tree under a node, in tree order, with its place.
QList<BedPlace> bedsUnder(const DormNode &node, const QString &dorm = QString(), const QString &room = QString());
// The node of that key, or nullptr.
const DormNode *find(const DormNode &root, qint64 nkey);

}  // namespace DormTree
