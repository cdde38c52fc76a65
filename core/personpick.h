#pragma once

// Choosing persons: the picker "选择人员", the person filter "过滤人员" and
// the quick finders "快速查找" / "人员查找". The logic here builds and runs
// their person queries and matches typed pinyin initials and numbers; the
// dialogs (core/ui/persondialogs.h) only gather input and show lists.
//
// A candidate item is the text emp_no + " " + emp_name (name trimmed); the
// employee number is the text before the first blank.
//
// Pinyin initials are matched in C++ over the GBK bytes of the names, so a
// keystroke never costs a database round trip.

#include "core/personscope.h"
#include "database/sqlpart.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class Database;
class GridModel;
class QueryDataSet;


// What the person filter and the quick finder need of the caller's rows:
// the current row's fields and a move to the row whose field equals a value.
class PersonRows {
public:
    virtual ~PersonRows() = default;
    virtual bool hasRows() const = 0;
    // The current row's field; an invalid QVariant when none.
    virtual QVariant currentValue(const QString &field) const = 0;
    // Moves to the first row whose field equals value exactly (case counts);
    // false, and no move, when none does.
    virtual bool locate(const QString &field, const QString &value) = 0;
};

// The rows of a dataset.
class DataSetPersonRows : public PersonRows {
public:
    explicit DataSetPersonRows(QueryDataSet &dataSet) : m_dataSet(dataSet) {}
    bool hasRows() const override;
    QVariant currentValue(const QString &field) const override;
    bool locate(const QString &field, const QString &value) override;

private:
    QueryDataSet &m_dataSet;
};



// ---- candidate items

QString PersonItemText(const QString &empNo, const QString &empName);
// The text before the first blank (the whole text without one).
QString EmpNoOfItem(const QString &item);
// The text after the first blank ("" without one).
QString NameOfItem(const QString &item);
// The emp_no of every item, in order.
QStringList EmpNosOfItems(const QStringList &items);

// ---- matching typed text

// Which initials a name character has. The picker and the person filter use
// GB2312 level 1 by its code ranges (other characters match only "?"); the
// quick finders use the table the database's fun_getPY is built from.
enum class InitialTable { Gb2312Level1, Full };

// The letter of a two-byte GBK character (GB2312 level 1 only); 0 otherwise.
char PinyinInitialOf(unsigned char high, unsigned char low);
// The letter of one two-byte GBK character by the table; 0 when it has none.
char InitialOfGbkPair(unsigned char high, unsigned char low, InitialTable table);

// True when every typed character matches the name character at its place:
// "?" matches any character, a letter the initial (case ignored). Names are
// read as two-byte GBK characters; a name with fewer of them than typed
// characters never matches.
bool MatchesInitials(const QString &name, const QString &typed, InitialTable table);

// The items whose names match the typed initials, in the items' order; an
// empty text gives every item.
QStringList FilterByInitials(const QStringList &items, const QString &typed,
                             InitialTable table = InitialTable::Gb2312Level1);
// The items whose emp_no contains the typed text, letters compared without
// case; an empty text gives every item.
QStringList FilterByEmpNo(const QStringList &items, const QString &typed);

// The initial of each two-byte GBK character of the name (0 where none),
// and the match of typed text against such letters.
QByteArray PairInitials(const QString &name, InitialTable table);
bool MatchesPairInitials(const QByteArray &letters, const QString &typed);

// A base list with its names' initials worked out once, so that filtering
// on each keystroke only compares letters.
class InitialsIndex {
public:
    explicit InitialsIndex(const QStringList &items = {}, InitialTable table = InitialTable::Gb2312Level1);
    void setItems(const QStringList &items);
    const QStringList &items() const { return m_items; }
    QStringList filter(const QString &typed) const;

private:
    InitialTable m_table;
    QStringList m_items;
    QList<QByteArray> m_letters;  // PairInitials of each item's name
};

// ---- the two lists and their moves

// The order both lists keep: by text, letters without case first.
bool ItemLess(const QString &a, const QString &b);
void SortItems(QStringList &items);
// Inserts the text at its sorted place.
void InsertSorted(QStringList &items, const QString &text);

// ">": the selected source rows whose texts the target lacks go to the
// target (sorted in); selected texts it already has stay in the source.
void MoveSelected(QStringList &source, const QList<int> &selectedRows, QStringList &target);
// ">>": every source text the target lacks is added (all of them with
// duplicates allowed), then the source is emptied.
void MoveAll(QStringList &source, QStringList &target, bool skipDuplicates = true);
// The row to select after a move: the first selected row as noted before it
// (-1: none, gives 0), the last row when that lies past the end, -1 when
// the list is empty.
int RowToReselect(int firstSelected, int count);

// ---- queries

// The person queries of the dialogs, each returning candidate items in
// emp_no order: live or resigned persons, hidden ones by the login's hidden
// rule unless told (core/personscope.h). The extra condition is the calling
// program's own SQL fragment; everything typed by the user is bound.
class PersonPickQueries {
public:
    PersonPickQueries(Database &db, bool resigned = false, const QString &extraCondition = QString(),
                      PersonScope::Hidden hidden = PersonScope::hiddenRule());

    QString personTable() const;
    // Lists the live persons and the leavers of a term (termRows: the
    // condition core/employment.h's Scope::termRows gives) instead of the
    // live persons alone; the hidden rule and the extra condition still hold.
    void setTermRows(const SqlPart &termRows) { m_termRows = termRows; }

    // The scoped list (also the pinyin base list).
    QStringList scoped() const;
    // The department and its sub-departments (codes beginning with the code).
    QStringList departmentTree(const QString &deptCode) const;
    // That department only (the person filter); no extra condition.
    QStringList departmentOnly(const QString &deptCode) const;
    // Hired between the two dates, both included.
    QStringList hiredBetween(const QDate &from, const QDate &to) const;
    // Active persons whose attendance is calculated and who have no shift in
    // any day of the month (a NULL cell counts as empty), by the schedule
    // columns of the book (d1.. in A, d1K.. in B).
    QStringList unscheduled(int year, int month, bool bBook) const;
    // Every person of the scope, without the extra condition (the filter's
    // 全公司), emp_no only.
    QStringList wholeCompany() const;
    // The scoped person's name; nullopt when there is no such person.
    std::optional<QString> nameOf(const QString &empNo) const;
    // Every column of the scoped persons, for the advanced filter: the query
    // and its values, ordered by advancedFilterKey(): the fields that tell
    // its rows apart.
    SqlPart advancedFilterQuery() const;
    static QStringList advancedFilterKey();

    // The candidate items of a query's rows (fields emp_no, emp_name).
    static QStringList itemsOf(Database &db, const QString &sql, const QVariantList &params = {});
    // The candidate items of the rows a grid model holds (filtered).
    static QStringList itemsOf(const GridModel &model);

private:
    // the scope alone, and the scope with the caller's condition
    SqlPart scope() const;
    SqlPart where() const;

    Database &m_db;
    bool m_resigned;
    QString m_extra;
    PersonScope::Hidden m_hidden;
    std::optional<SqlPart> m_termRows;
};

// The person and user-defined columns of the catalogue, by display order:
// field name (brackets stripped) and caption.
struct PersonColumnCaption {
    QString field;
    QString caption;
};
QList<PersonColumnCaption> PersonColumnCaptions(Database &db);

// The departments of the filter's combo: dept_no padded to 5 characters, a
// blank and deptment, every department but the root, by dept_no.
QStringList DepartmentItems(Database &db);
// The department's code of a combo text "code name" ("" for "所有部门").
QString DepartmentCodeOfText(const QString &text);
