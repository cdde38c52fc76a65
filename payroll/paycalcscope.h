#pragma once

// The persons 工资计算 takes over one pay account: its live members, or in
// the 离职人员 view its leavers of the month, by the book's membership
// column (accname, in the B books accname_k), hidden ones by the caller's
// rule, in emp_no order. Values are bound; the pay account
// enters SQL text only in the person picker's condition, as a quoted literal.

#include "core/personscope.h"
#include "payroll/paypersons.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

class PayCalcScope {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    PayCalcScope(Database &db, const QString &accountCode, PersonScope::Hidden hidden,
                 Payroll::PayPersons who = Payroll::PayPersons::Live);

    QString personTable() const { return m_personTable; }
    QString membershipColumn() const { return m_membership; }

    // The number check of 员工工号: the member's name, nullopt when the
    // number (trimmed) is no member of the pay account among the scope's
    // persons.
    std::optional<QString> memberName(const QString &payAccount, const QString &empNo) const;
    // 部门名称: the members whose dept_no begins with the code (its "%" and
    // "_" are plain characters).
    QStringList department(const QString &payAccount, const QString &deptCode) const;
    // 全公司: every member.
    QStringList company(const QString &payAccount) const;
    // Those of the numbers that are members, each once, in emp_no order.
    QStringList membersAmong(const QString &payAccount, const QStringList &empNos) const;

    // The person picker's extra condition: members of the pay account.
    QString pickerCondition(const QString &payAccount) const;

    // Name and dept_no of the person of a number, a live one before a
    // resigned one; for the choices the dialog starts with.
    struct Person {
        QString name;
        QString deptNo;
    };
    std::optional<Person> person(const QString &empNo) const;

    // The live person of the number (hidden ones by the rule) and the pay
    // account the book pays the person under.
    struct Member {
        QString name;
        QString payAccount;
    };
    std::optional<Member> livePerson(const QString &empNo) const;

private:
    QStringList members(const QString &payAccount, const QString &extraWhere, const QVariantList &extraParams) const;

    Database &m_db;
    PersonScope::Hidden m_hidden;
    SqlPart m_persons;
    QString m_personTable;
    QString m_membership;
};
