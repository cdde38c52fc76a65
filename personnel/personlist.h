#pragma once

#include "core/grid/filtercondition.h"
#include "core/grid/gridcolumn.h"
#include "database/sqltext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// The logic of the person list: which persons a node of the category tree
// selects, the quick filter, and the commands that change persons. Values
// typed or read from data are always bound; column names come from fixed
// lists only.

// The filter of the filter dialog, kept for the whole run of the program.
inline QList<FilterCondition> PersonListFilter;

// What a tree node stands for.
struct PersonNode {
    enum class Kind {
        Other,       // heads, insurance kinds, the department root: live persons
        Department,  // value = department code; its sub-departments too
        Category,    // column + value
        Age,         // number = whole years
        Insurance,   // column + done
        HireMonth,   // year + month
        Status,      // value = 在职, 试用, 转正, 待离职, 离职 or 全部
    };
    Kind kind = Kind::Other;
    QString column;
    QString value;
    int number = 0;
    int year = 0;
    int month = 0;
    bool done = false;

    static PersonNode make(Kind k, const QString &column = {}, const QString &value = {})
    {
        PersonNode n;
        n.kind = k;
        n.column = column;
        n.value = value;
        return n;
    }
    static PersonNode department(const QString &code) { return make(Kind::Department, {}, code); }
    static PersonNode category(const QString &column, const QString &value) { return make(Kind::Category, column, value); }
    static PersonNode age(int years) { PersonNode n = make(Kind::Age); n.number = years; return n; }
    static PersonNode insurance(const QString &column, bool done) { PersonNode n = make(Kind::Insurance, column); n.done = done; return n; }
    static PersonNode hireMonth(int y, int m) { PersonNode n = make(Kind::HireMonth); n.year = y; n.month = m; return n; }
    static PersonNode status(const QString &s) { return make(Kind::Status, {}, s); }
};

namespace PersonList {

// The category heads with their person columns, in tree order (年龄 has none).
struct CategoryHead {
    QString caption;
    QString column;
};
QList<CategoryHead> categoryHeads();
// 保险 kinds with their columns, in tree order.
QList<CategoryHead> insuranceKinds();
QStringList statusNodes();

// The query of a node on "person" + TableSuffix, live persons unless the
// node says otherwise, hidden ones by the login's rule (core/personscope.h);
// today decides ages.
SqlPart nodeQuery(const PersonNode &node, const QDate &today);

// The quick filter as a condition to add to a node's query; empty sql when
// nothing restricts. Blank texts restrict nothing; letters match without
// case on both databases; picked persons, when any, limit the rows to them.
SqlPart quickFilter(const QString &number, const QString &name, const QStringList &picked);
// A node's query narrowed by a quick filter, ordered by listKey().
SqlPart listQuery(const PersonNode &node, const SqlPart &quick, const QDate &today);
// The fields that tell the rows of the person lists apart, in the lists'
// order: emp_no, then issue (a number may come again among resigned persons).
QStringList listKey();

// The values under the heads (trimmed, sorted), as the tree shows them.
QStringList categoryValues(Database &db, const QString &column);
QList<int> ages(Database &db, const QDate &today);
struct HireMonth {
    int year;
    int month;
    QString text() const;  // 2006年03月
};
QList<HireMonth> hireMonths(Database &db);

// Whole years from birth to today, a year counting once its day is reached.
int ageOn(const QDate &birth, const QDate &today);

// Commands. Each changes one person (by issue) or nothing, and throws DbError
// on a database failure.
// Deletes the persons and their other rows, one transaction per person;
// a failure stops at that person (those before stay deleted).
void deletePersons(Database &db, const QList<qint64> &issues);
struct Resignation {
    QDate date;
    QString reason;
    QString type;
};
void resign(Database &db, qint64 issue, const Resignation &r);
// 转正 <-> 试用; returns the new status.
QString toggleRegular(Database &db, qint64 issue, const QDate &today);
void setHidden(Database &db, qint64 issue, bool hidden);
SqlPart hiddenPersonsQuery();

// Finders over rows already listed: the index of the first match or -1.
int findByNumber(const QStringList &numbers, const QString &text);
int findByName(const QStringList &names, const QString &text);
// The card by the card rule (kernel/cardno.h): the first card stored as
// typed, else the first that is the same number ("000005678" finds 5678).
int findByCard(const QStringList &cards, const QString &text);

// The list's columns until a layout is saved, and those of the hidden
// persons' dialog.
QList<GridColumn> defaultColumns();
QList<GridColumn> hiddenPersonsColumns();

// Resign refusals when approval is needed: empty when allowed.
QString resignRefusal(bool needsApproval, const QString &name, const QString &rawApproved,
                      const QString &prepayApproved);

}  // namespace PersonList
