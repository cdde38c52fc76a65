#pragma once

// The values one live person holds at most: the 工号, the 考勤登记号 and the
// card. A terminal punch finds its person by one of them; two live holders
// and the punch is stored for nobody. Cards compare by the card rule of
// kernel/cardno.h ("0900" is the card "900"), the numbers as stored without
// blanks around them.
//
// Every path that gives a person one of these values checks it and writes it
// in one transaction under the value's lock: a second workstation giving the
// same value waits there until the first has committed, and then finds the
// first's holder. The locks go in one order for every caller: the 工号, the
// 考勤登记号, the card, and only then the persons (core/personlock.h), so
// that no two paths ever wait for each other crosswise.

#include <QList>
#include <QString>

class Database;

namespace LiveHolders {

enum class Value { EmpNo, FingerNo, Card };

// Takes the value's lock for the caller's transaction (a named lock on
// PostgreSQL; SQLite's write lock already covers it). No-op for an empty
// value. Throws DbError, a lock not granted in time included.
void lock(Database &db, Value value, const QString &text);

struct Holder {
    qint64 issue = 0;
    QString empNo;
    QString empName;
    QString held;      // the value as the person holds it
    QString uncalatt;  // 是: left out of attendance; 否 when never set
};

// The live persons of the person table holding the value, hidden ones
// included, in number order; none for an empty value.
QList<Holder> find(Database &db, const QString &personTable, Value value, const QString &text);

}  // namespace LiveHolders
