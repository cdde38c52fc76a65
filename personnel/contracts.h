#pragma once

// Labour contracts of a person (person_con + table suffix): a new contract
// or its first to third renewal, or a correction of one. Saving settles the
// person's older contracts and, for the newest contract, copies it onto the
// person's row, which the person list shows and the reminders start from.

#include "kernel/accountcode.h"

#include <QDate>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace Contracts {

inline const QString kSaveFailed = QStringLiteral("执行该操作发生错误,数据保存失败!");

// "劳务合同", "保密合同"
QStringList contractStyles();
// "1年" ... "10年", "无固定期限"
QStringList contractYears();
// 0: "新签"; 1 to 3: "第n次续签"
QString kindText(int renewal);

struct Contract {
    qint64 id = 0;      // 0 until stored
    qint64 issue = 0;   // the person's row
    QString empNo, empName, deptNo, deptment;
    bool cz = false;
    int xh = 0;
    QString contDate;   // 签订日期: the kind text
    QString contStyle;  // 合同类型
    QString contYear;   // 合同年限
    QString contNo;     // 合同编号
    QDate contFrom, contTo;
    bool contok = false;
    bool operator==(const Contract &) const = default;
};

class Store {
public:
    Store(Database &db, const QString &accountCode);
    QString tableName() const { return m_table; }

    // The person's contracts by xh, then by age.
    QList<Contract> contracts(qint64 issue);
    std::optional<Contract> contract(qint64 id);

    // A new contract (renewal 0) or a renewal (1 to 3) of the person with the
    // editor's defaults: both dates today, "1年", a new contract "劳务合同";
    // a renewal keeps the number and type of the person's newest contract.
    Contract newContract(qint64 personIssue, int renewal, const QDate &today);

    // 确定, in one transaction under the person's lock (core/personlock.h):
    // stores the contract; the person's contracts older than it become
    // settled (contok 1); when it is the person's newest contract, the
    // person's row takes its data and ContOK "是". add: a new contract of
    // c.issue. change: edited over the contract as the editor read it. A
    // contract changed or deleted since it was read (its settling aside),
    // or a person deleted meanwhile, throws RecordRefused
    // (personnel/recordrefused.h); a failure throws DbError. Either way
    // nothing is written. Returns the row as stored.
    Contract add(Contract c);
    Contract change(const Contract &read, Contract edited);
    void remove(qint64 id);

private:
    // The row written and its settling, inside add's or change's transaction.
    Contract write(Contract c);

    Database &m_db;
    AcctCode m_code;
    QString m_table, m_personTable;
};

}  // namespace Contracts
