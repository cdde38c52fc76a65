#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Conditions on a list window's own columns, built from fixed lists of
// fields, operators, brackets and connectives. Typed values never enter the
// SQL text: each travels as a bound value.

enum class CondFieldKind { Text, Boolean, DateTime, Other };

struct CondField {
    QString caption;
    QString name;
    CondFieldKind kind = CondFieldKind::Other;
};

// The operators in the order the combos offer them.
QStringList ConditionOperators();          // "=", ">", "<", ">=", "<=", "<>", "包含", "為真", "為假"
QStringList ConditionLeftBrackets();       // "", "(" .. "((((("
QStringList ConditionRightBrackets();      // "", ")" .. ")))))"
QStringList ConditionConnectives();        // "", "並且", "或者"

// A piece of WHERE text with its values, in marker order, and what the list
// shows for it.
struct BoundCondition {
    QString sql;
    QVariantList params;
    QString display;
    bool isEmpty() const { return sql.isEmpty(); }
};

// One term as the builder's controls describe it.
struct ConditionTerm {
    QString leftBracket;
    CondField field;
    QString op;
    bool compareWithField = false;  // "對象": against another field
    QString value;                  // "值"
    CondField otherField;
    QString rightBracket;
    QString connective;             // "", "並且", "或者"
};

namespace ConditionBuilder {

// A term for the advanced list (brackets and connective included). Throws
// DbError for a field name or bracket that is not allowed.
BoundCondition term(const ConditionTerm &t);
// One comparison without brackets or connective (the simple tab, and the
// advanced tab with an empty list). The simple tab keeps an untrimmed
// "包含" value; the advanced tab trims it.
BoundCondition comparison(const ConditionTerm &t, bool trimContains);
// The terms joined; a trailing AND/OR is dropped.
BoundCondition join(const QList<BoundCondition> &terms);
// "select * from <table> where <condition>"; a scope the window keeps is
// added as "(<condition>) and <scope>", so no OR of the user's reaches past it.
BoundCondition selectFrom(const QString &table, const BoundCondition &condition, const BoundCondition &scope = {});

}  // namespace ConditionBuilder

// The caller's dataset that the builder re-queries.
class ConditionDataset {
public:
    virtual ~ConditionDataset() = default;
    virtual void close() = 0;
    virtual void setCommand(const QString &sql, const QVariantList &params) = 0;
    virtual void open() = 0;            // throws DbError when the query fails
    virtual void clearFilter() = 0;
    virtual CondFieldKind fieldKind(const QString &field) const = 0;
    // Rows the window never shows, whatever the conditions say (hidden
    // persons of the B books); empty when it shows every row of the table.
    virtual BoundCondition scope() const { return {}; }
};

// Opens "篩選" for the dataset; its fields are the captions and names given
// (index for index) and its table the one the new query reads. "還原全部"
// reopens QueryCondition with QueryConditionParams (core/loginstate.h),
// which the opening window sets to its own query first.
void ShowConditionQuery(const QStringList &captions, const QStringList &fieldNames, ConditionDataset &dataset,
                        const QString &table);
