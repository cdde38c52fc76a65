#pragma once

// 员工调动: moving live persons to another department, optionally with a new
// position, job kind and number, with one record per person and transfer in
// the global table personchange. Each account lists and revokes only its own
// transfers. Every run is one transaction: a refusal or a failure leaves no
// record, person change or carried-over value behind.

#include "core/grid/gridcolumn.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

namespace Transfers {

struct Request {
    QStringList empNos;      // the persons, in order
    QString deptNo, deptment;  // the new department
    QString zwName, gzName;  // the new position and job kind
    bool keepZw = false;     // 维持原职务
    bool keepGz = false;     // 维持原工种
    bool keepNo = false;     // 维持原工号
    QString newEmpNo;        // 新工号, when the number changes
    QDate date;              // 调动日期
};

// The department tree's text "code name": the code before the first blank,
// the name after it. False for "所有部门" (the root) or an empty text.
bool splitDepartment(const QString &text, QString &code, QString &name);

// The names the dialog offers: positions (zwcode) and job kinds (gzcode),
// in code order.
QStringList positions(Database &db);
QStringList jobKinds(Database &db);

// The list's columns (groups 调动前 and 调动后).
QList<GridColumn> listColumns();

class Store {
public:
    // "YYYYMM" or "YYYYMMK": both books share the person file.
    Store(Database &db, const QString &accountCode);
    QString personTable() const { return m_personTable; }
    static QString table() { return QStringLiteral("personchange"); }

    // The account's live transfers, by record number.
    SqlPart listQuery() const;

    // Why the run is refused, before anything is written; empty when it
    // may go: no person, no department, an empty new number, one new number
    // for several persons, or a new number another live person holds
    // (hidden persons included).
    QString refusal(const Request &r);
    // Carries out the run: per person a record, the person row changed and
    // At_UpdateOthers. Throws DbError with the refusal or the failure.
    void transfer(const Request &r);

    // F4撤销: the person (by the number the transfer gave) gets the old
    // department, position and job kind back, the other tables follow with
    // the person's own card and 不计考勤, and the record goes. The number
    // stays. Throws DbError (a record of another account, a person no
    // longer live); nothing is changed then.
    void revoke(qint64 issue);

private:
    void ensureTable();
    Database &m_db;
    AcctCode m_code;
    QString m_personTable;
};

}  // namespace Transfers
