#pragma once

// The one way a sign-card row enters the punch table, shared by At_QianKa
// (the batch) and the single punch editor: flag 1, mac_no 0, cz 0, with the
// name, department, fingerprint and card numbers of the person as the person
// table holds them now.

#include "kernel/accountcode.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

namespace PunchRows {

struct SignCardRow {
    QString empNo;
    QDate day;             // att_date
    QString time;          // att_time "HH:MM"
    QDateTime at;          // attdatetime; day + time when invalid
    QDateTime inceptTime;  // when it was entered
    QString qkNo;          // null stores NULL
    QString reason;
    int itemNo = 0;
    QString calqk;  // "是" / "否"
};

// What a punch row copies from its person.
struct PersonColumns {
    QString empNo;
    QString empName;
    QString deptNo;
    QString deptment;
    QString fingerNo;
    QString cardNo;
};

// The person of emp_no (trimmed) in the account's person table, resigned or
// not; nullopt when there is none.
std::optional<PersonColumns> ReadPerson(Database &db, const AcctCode &code, const QString &empNo);

// Inserts the row and returns its issue. Throws DbError for an unknown
// person ("人员不存在: " + emp_no), a day that is no date or a time that is
// no clock time, and when the database fails.
qint64 InsertSignCard(Database &db, const AcctCode &code, const SignCardRow &row);

}  // namespace PunchRows
