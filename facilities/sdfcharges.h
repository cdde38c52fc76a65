#pragma once

// The residents' water, electricity and rent charges as 水电房租明细 works
// with them: the list, one resident's edit, the calculation over a scope,
// 水电费核准, which sets or clears the approval flag (sdfapproved) that keeps
// a charge from being calculated again, and the report 员工水电费明细表.
//
// The approval reaches the persons of its scope as the month approval does
// (core/personflagupdate.h): live persons the book shows, one transaction.
// Both books share the flag, as they share the charge columns.
//
// The report and the window list exactly the persons the charge run
// charges for the account's term: live persons not living outside, and
// those who lived in a room on a day of the term by their stays (a person
// living outside since, one who resigned during the term, marked 已离职, up
// to that day). Hidden persons by the book's rule. The report and the
// window read who lived where alike (TermRooms): each person's rooms from
// the stays of the term (the row of a resigned or 外宿 person names no
// bed), a row under each room lived in, with the bed and first day of the
// last stay there; a person who moved in the term has the room's share
// under each earlier room and the rest of their one charge under the last,
// so every room's rows add up to its charge. An approved charge (frozen
// while the stays went on) is split in proportion to the rooms' shares:
// its rows add up to what was approved, and no row is ever negative. The
// report orders by dormitory, room and number.
// Its 部门名称 takes every department whose code contains the chosen code
// anywhere (not only those under it); the code is bound, never pasted.
// 合计 (hj) is water + elect + roomrent: water is already hot plus cold.

#include "core/personflagupdate.h"
#include "facilities/waterelecrun.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "platform/report/gridreport.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>

class Database;
class QSqlQuery;

namespace SdfCharges {

inline const QString ApprovedMessage = QStringLiteral("水电费核准OK!");
inline const QString WithdrawnMessage = QStringLiteral("取消水电费核准OK!");
inline const QString ReportTitle = QStringLiteral("员工水电费明细表");
inline const QString ResignedMark = QStringLiteral("已离职");
// The window's column that holds ResignedMark.
inline const QString ResignedColumn = QStringLiteral("lzmark");

// The persons whose charges are listed: those the run charges this term.
SqlPart chargedPersons(Database &db, const AcctCode &code, PersonScope::Hidden hidden);

// One room's part of a person's charge in the term: the room lived in
// (blank for a person who lived in none), the bed and first day of the last
// stay there, hotwater, coolwater, water, elect, roomrent and the days.
struct RoomRow {
    qint64 issue = 0;
    int part = 0;  // the rooms of a person by the last day there, from 0
    QString dorm, room, bed, style;
    QDate from;
    QList<Decimal> amounts;
    int days = 0;
};

// Who lived where in the account's term, read once from the stays, and the
// person's charge split over those rooms: what the report and the window
// show alike.
class TermRooms {
public:
    TermRooms(Database &db, const AcctCode &code, PersonScope::Hidden hidden);
    // The person columns rowsOf reads, in order, for a select list.
    static QString chargeColumns();
    // The rows of the query's current person, whose chargeColumns() begin
    // at column `at`.
    QList<RoomRow> rowsOf(const QSqlQuery &q, int at) const;

private:
    QHash<qint64, QList<WaterElecChargeRun::RoomCharge>> m_rooms;
    int m_termDays = 0;
};

inline const QString BBooksApproveRefused =
    QStringLiteral("B账与A账共用员工的水电房租费: 请在A账中核准!");

// Sets (approve) or clears sdfapproved over the scope; the rows changed.
// PersonFlagRefused for a scope naming nobody, or BBooksApproveRefused in
// the B books (the flag would keep the A books' run from a charge); DbError
// when the database refuses; nothing is written then.
int setApproved(Database &db, const AcctCode &code, const PersonFlagScope &scope, bool approve,
                PersonScope::Hidden hidden);

// The report's rows: emp_no, emp_name, deptment, gz_name, dorm_no, room_no,
// hotwater, coolwater, water, elect, roomrent, hj (exact decimals),
// dormin_date, dormin_days, sign (ResignedMark for a resigned resident). A
// Persons scope without anyone is refused with
// "请选择人员!" (PersonFlagRefused), a Person scope without a number with
// "请输入工号!".
std::shared_ptr<Report::TableSource> reportRows(Database &db, const AcctCode &code, const PersonFlagScope &scope,
                                                PersonScope::Hidden hidden);

// 员工水电费明细表 over those rows, for the account's year and month.
Report::GridReport report(std::shared_ptr<Report::TableSource> rows, const AcctCode &code);


// The residents the window lists (chargedPersons), a row under each room
// lived in as the report has it: the connection's temporary table
// RoomRowsTable written afresh with the room rows, and the query over it
// with every column of the person row, the room, bed, 入住日期, amounts and
// days of the room row in place of the row's own, RoomPartColumn (the row's
// key with issue) and ResignedColumn.
inline const QString RoomRowsTable = QStringLiteral("tmp_sdfroomrows");
inline const QString RoomPartColumn = QStringLiteral("roompart");
SqlPart residentsQuery(Database &db, const AcctCode &code, PersonScope::Hidden hidden);
// The room's meter row of the account and book.
SqlPart roomMeterQuery(const AcctCode &code, const QString &dorm, const QString &room);


// One resident's charges as the edit dialog 水电房租明细维护 shows them.
struct ResidentCharge {
    qint64 issue = 0;
    QString empNo, empName, deptNo, deptment, dorm, room, bed;
    QDate dormIn;
    Decimal hotWater, coolWater, elect, roomRent;
    int dormInDays = 0;
    bool deductHotWater = false, deductCoolWater = false, deductElect = false, deductRoom = false;
    bool approved = false;
    bool resigned = false;  // shown 已离职

    // 水费: hot plus cold.
    Decimal water() const { return hotWater + coolWater; }
};

inline const QString RowGoneMessage = QStringLiteral("该记录已被删除或不存在!");
inline const QString NegativeMessage = QStringLiteral("费用不能为负数!");
inline const QString BBooksEditRefused =
    QStringLiteral("B账与A账共用员工的水电房租费: 请在A账中修改!");

// The person row of that issue (a resigned resident's too: their charge can
// be corrected); DormRefused(RowGoneMessage) when the row is gone.
ResidentCharge loadCharge(Database &db, const AcctCode &code, qint64 issue);
// Writes the charges, the four deduction flags and the approval in one
// statement; water is stored as hot + cold whatever the caller shows. A
// hand correction stays until the next run. DormRefused: BBooksEditRefused
// (both books share the charges, kept in the A books), RowGoneMessage,
// NegativeMessage (a negative charge or day count), an amount with more
// than two decimals or too large for its column, naming it; nothing is
// written then.
void saveCharge(Database &db, const AcctCode &code, const ResidentCharge &charge);


inline const QString LivesOutMessage = QStringLiteral("该员工外宿!");

// The charge calculation over a scope, one transaction (WaterElecChargeRun);
// refused in the B books (WaterElecChargeRun::kBBooksRefused) before
// anything else:
// a person typed by number who lives outside and lived in no room during
// the term is refused with LivesOutMessage (nothing written), a blank number with "请输入工号!", an empty list or
// department code with "请选择人员!" (DormRefused, nothing written); the
// department (its code a prefix) and the company pass over such persons and
// follow the book's hidden rule. progress(empNo, done, total) is told before
// each person. Returns how many persons the run took (charged, 0.00 for
// one who lived no day of the term, or passed over as approved).
using Progress = std::function<void(const QString &empNo, int done, int total)>;
WaterElecChargeRun::Outcome calculate(Database &db, const AcctCode &code, const PersonFlagScope &scope,
                                      PersonScope::Hidden hidden, const Progress &progress = {});
// What a run did, to tell the clerk: "水电费计算完成: N 人", how many of
// them resigned and what they were charged in all, those passed over, and
// where the prices are set when one of them is 0.
QString doneMessage(Database &db, const AcctCode &code, const WaterElecChargeRun::Outcome &done);

}  // namespace SdfCharges
