#pragma once

// The daily results of one account ("attendrec" + account code; the B books
// have their own table) as the daily results window reads them: the list of
// a tree node narrowed by the header filters, the department's persons for
// the tree, the raw punches around a day, the detail pane's lookups of a
// person-day, and the recompute of one row. Every value is bound; table
// names come only from the checked account code.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

class Database;

// The header filters of the list; each is off when unset or false.
struct DailyFilter {
    bool abnormal = false;   // 异常: IsUnr = 1
    bool missing = false;    // 缺卡: QuekaMemo = '缺卡'
    bool late = false;       // 迟到: late_times > 0
    bool early = false;      // 早退: early_times > 0
    bool absent = false;     // 旷工: absent_days > 0
    std::optional<QDate> from, to;  // 日期: fdate from..to, both included (both set or neither)
    // 工号 / 姓名: the column contains the trimmed text, taken literally (a
    // quote, "%" or "_" is a plain character), the case of letters ignored
    QString empNo;
    QString empName;

    bool operator==(const DailyFilter &) const = default;
};

// A single-row command the row's state does not allow: the message to show.
class DailyRefused {
public:
    explicit DailyRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class DailyStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables.
    // An unusable code throws DbError.
    DailyStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }
    bool isBBook() const { return m_code.isBBook(); }
    QString table() const { return m_table; }              // attendrec + code
    QString punchTable() const { return m_punchTable; }    // gatherrec + code
    QString personTable() const { return m_personTable; }  // person + suffix
    QString departmentTable() const;                       // perdet + suffix

    // attsyssetup's DeptTreeMode: the window follows the department tree.
    bool treeMode() const;

    // ---- the list

    // The rows a tree node shows, narrowed by the header filters, ordered
    // by emp_no and fdate: every live (cz=0) computed row of the account
    // not exempt from computation (uncalatt '否'), those of a department
    // (dept_no beginning with its code, sub-departments included) or every
    // live row of one person, exempt or not; beside them the rows of the
    // term's leavers up to their last day worked, lzstate "已离职" (empty
    // on a live row).
    enum class Scope { All, Department, Person };
    // extra: a further condition (快速筛选's), empty for none.
    SqlPart listQuery(Scope scope, const QString &key, const DailyFilter &filter,
                      const SqlPart &extra = SqlPart()) const;
    // The header filters alone as a condition in brackets ("(1=1)" when
    // none is on), for a where clause on the table.
    static SqlPart filterCondition(const DailyFilter &filter);

    // The persons hung under a department node: live and the leavers of the
    // term, computed (uncalatt "否"), exactly that dept_no, by the hidden
    // rule; emp_no, emp_name, dept_no and lzstate (已离职 for a leaver)
    // ordered by emp_no, a live row first.
    SqlPart departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden hidden) const;
    // The live persons the quick find offers (EMP_NO, EMP_NAME), by the
    // hidden rule. The text has no markers: the quick find takes plain SQL.
    QString quickFindSql(PersonScope::Hidden hidden) const;

    // Where a person sits, for locating the person in the tree.
    struct PersonPlace {
        QString empName;
        QString deptNo;
        QString deptName;
    };
    std::optional<PersonPlace> personPlace(const QString &empNo) const;

    // ---- the current row's surroundings

    // 打卡原始数据: the person's terminal punches (flag<>1) of the day
    // before, the day and the day after, by attdatetime: the live person's,
    // or a leaver's (a day row of cz 1) marked resigned, also while a new
    // hire holds the number.
    SqlPart punchPanelQuery(const QString &empNo, const QDate &day, bool leaver = false) const;
    // 请假记录: the person's leave rows covering the day, the live person's
    // or the leaver's as punchPanelQuery.
    SqlPart leaveQuery(const QString &empNo, const QDate &day, bool leaver = false) const;

    // 详细资料 of a person-day; every text empty when its source has no row.
    struct DayDetail {
        QString defaultTeamNo, defaultTeamName;  // 默认班次
        QString scheduledTeamNo;                 // 人工排班: the day's schedule cell as stored
        QString scheduledTeamName;               //   the shift of that code, empty when none has it
        // 默认休息, Sunday first (week0..week6); nullopt when the person has
        // no live row (the boxes show grey)
        std::optional<std::array<bool, 7>> weekRest;
        QString restFlag;    // 登记休息
        QString outFlag;     // 外勤
        QString fallFlag;    // 直落
        QString applyJb;     // 申请加班: "date_go3 go3 - date_dn3 dn3", dates as yyyy-MM-dd
        QString txRec;       // 调休: "cq_date <-> xx_date tx_flag"
    };
    DayDetail readDetail(const QString &empNo, const QDate &day) const;

    // ---- one row

    // 计算本记录: recomputes the person-day through At_ExecCalAtt. An approved
    // row is refused with "已核准的记录不重新计算" (the computation leaves it as
    // it stands). Announces the table after the write. Throws DbError.
    void recalcRow(const QString &empNo, const QDate &day, bool useFuzzy);

private:
    // The rows listed: the live ones and, of each leaver of the term
    // (core/employment.h), those up to the last day worked.
    SqlPart rowsOfTerm() const;
    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_punchTable;
    QString m_personTable;
};
