#pragma once

// Basic pay (基本工资管理): the pay type and basic pay of the live persons,
// which pay formulas read ([基本工资]). A value typed for one person is one
// UPDATE of that person's row, told apart by its issue (a number can come
// back after a resignation); one value for many persons is one transaction.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QString>

class Database;

namespace Payroll {

struct BasePayRefused {
    QString message;
};

class BasePayStore {
public:
    BasePayStore(Database &db, const QString &accountCode);

    const QString &personTable() const { return m_personTable; }
    // The live persons by number, hidden ones left out by the rule.
    SqlPart listQuery(PersonScope::Hidden hidden) const;
    // Whether the field is one the window writes: paytype or salary.
    static bool isEditable(const QString &field);
    // The value to store for the field, checked; throws BasePayRefused.
    static QVariant checkedValue(const QString &field, const QString &text);

    // The field of the live person row. Throws BasePayRefused or DbError;
    // kNotLive when the row resigned or went meanwhile (nothing written).
    void setValue(qint64 issue, const QString &field, const QString &text);
    // Both values of the live person row in one UPDATE (the detail dialog),
    // refused the same way.
    void setPay(qint64 issue, const QString &payType, const QString &salaryText);
    // The field of every live row given, in one transaction.
    void setValues(const QList<qint64> &issues, const QString &field, const QString &text);

    static const QString kNotLive;

private:
    QString updateSql(const QString &field) const;

    Database &m_db;
    AcctCode m_code;
    QString m_personTable;
};

}  // namespace Payroll
