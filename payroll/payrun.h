#pragma once

// The pay run: a prepared plan evaluated over the members of a pay account
// and the computed values written back, all in one transaction. Formulas
// are evaluated here over the rows read once; SQL only reads columns and
// writes bound numbers. Any error leaves every member's pay as it was.

#include "core/personscope.h"
#include "kernel/decimal.h"
#include "payroll/payplan.h"
#include "payroll/paypersons.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

namespace Payroll {

// The persons a run covers: every active member of the pay account, or
// only those of a list of emp_no (still active members only).
struct PayRunScope {
    bool all = true;
    QStringList empNos;

    static PayRunScope everyone() { return {}; }
    static PayRunScope of(QStringList empNos) { return {false, std::move(empNos)}; }
    static PayRunScope one(const QString &empNo) { return {false, {empNo}}; }
};

// Narrows a select of a person table to the emp_no of the list: bound as an
// IN list when short; otherwise the set the rows read are picked by
// (returned; empty when the list was bound).
QSet<QString> narrowToEmpNos(QString &sql, QVariantList &params, const QStringList &empNos);

struct PayRunResult {
    bool ok = false;
    // on failure the whole text to show: the preparation errors, or
    // "计算出错，没有保存任何计算结果。", the first 20 error lines and
    // "共{n}处错误", or the database's refusal
    QString message;
    QStringList errors;   // every error line
    QString warning;      // inherited items without a source, after a run that went through
    int persons = 0;      // persons evaluated
    int written = 0;      // rows written (those whose values changed)
};

// The pay of one person as a run would compute it: every item's value by
// its code.
struct PayRowPreview {
    bool ok = false;
    QString message;  // why there is none
    QHash<QString, Decimal> values;
};

// A person row's pay over the whole month, as a bank file checks it.
struct MonthPay {
    qint64 issue = 0;
    QString empNo;
    QString empName;
    QString error;                   // the run error that stopped the row
    QHash<QString, Decimal> month;   // every item over the whole month, by code (lower case)
    QHash<QString, Decimal> stored;  // the computed, tax and inherited items as the sheet holds them
    bool olderSheet = false;         // left by an earlier version holding what was owed
};

struct MonthPayResult {
    bool ok = false;
    QString message;  // the preparation errors, or the database's refusal
    QHash<qint64, MonthPay> rows;
    QHash<QString, int> digits;  // each item's decimals, by code (lower case)
};

class PayRun {
public:
    // hidden: the hidden rule of the caller's book and settings
    PayRun(Database &db, const QString &accountCode,
           PersonScope::Hidden hidden = PersonScope::Hidden::Listed);

    // Called with each person's name before the person is evaluated.
    void setProgress(std::function<void(const QString &name)> progress) { m_progress = std::move(progress); }
    // 计算全部: called with each pay account and its number of members
    // before they are evaluated.
    void setAccountProgress(std::function<void(const QString &payAccount, int members)> progress)
    {
        m_accountProgress = std::move(progress);
    }
    // GETDATE() of the run's formulas: the windows pass the server's clock.
    void setNow(const QDateTime &now) { m_now = now; }
    // The recompute after an edit of input items: inherited items keep the
    // values they hold (the last run's, or a clerk's correction) instead of
    // being taken again from the previous account.
    void setKeepInherited(bool keep) { m_keepInherited = keep; }
    // The persons in employment (the default) or the leavers of the month
    // (the pay sheet's 离职人员 view): every leaver evaluated is written
    // and marked as computed in this account.
    void setPersons(PayPersons who) { m_persons = who; }

    // 工资计算: prepares the pay account and runs it over the scope.
    PayRunResult run(const QString &payAccount, const PayRunScope &scope = PayRunScope::everyone());
    // RecalcPayRow: the same for one person.
    PayRunResult recalcPayRow(const QString &payAccount, const QString &empNo);
    // The person's pay through the same plan as run(), with the input items
    // of the map (by code) in place of the stored ones; nothing is written.
    PayRowPreview previewRow(const QString &payAccount, const QString &empNo, const QHash<QString, Decimal> &inputs);
    // The month's pay of every member of the view, computed as the pay sheet's
    // recompute does (inherited items as kept) but not written: inside the
    // caller's transaction, after the members' locks, which it takes.
    MonthPayResult monthPay(const QString &payAccount);
    // 计算全部: every pay account in accno order over all its active members,
    // one transaction; an account without members is skipped. Lines start
    // with "工资帐套“{acc}”：".
    PayRunResult calculateAll();

    static constexpr int kShownErrors = 20;

private:
    struct Pending;
    // Reads, evaluates and collects the rows to write of one pay account;
    // inside the caller's transaction. Errors are appended with the prefix.
    void evaluate(const PayPlan &plan, const PayRunScope &scope, const QString &prefix, Pending &pending,
                  PayRunResult &result);
    void write(const PayPlan &plan, const Pending &pending);
    // The previous account's values of the inherited items, by emp_no (one
    // person's only when empNo is given).
    struct Sources {
        std::vector<int> items;  // the inherited items read (indices in plan.items)
        QHash<QString, QVariantList> values;
    };
    Sources readSources(const PayPlan &plan, const QString &empNo);
    // The previous account's values, or none when inherited items are kept.
    Sources inheritedSources(const PayPlan &plan, const QString &empNo);
    // The inherited (unless kept), computed and tax items of one row of the
    // sheet; current names the item a FormulaRunError stopped at.
    void computeRow(const PayPlan &plan, const Sources &sources, const QString &empNo, std::vector<Value> &sheet,
                    const PlanItem *&current) const;
    static QString failureText(const QStringList &errors);
    // Inside a catch block: the result of a run the exception stopped.
    static void endWithFailure(PayRunResult &result);
    // The run's persons as a condition on the person table.
    SqlPart personsCondition() const;
    // The leavers' rows, one statement each (they are few), with the mark.
    void writeLeavers(const PayPlan &plan, const Pending &pending);
    QDateTime runTime() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }

    Database &m_db;
    QString m_code;
    PersonScope::Hidden m_hidden;
    std::function<void(const QString &)> m_progress;
    std::function<void(const QString &, int)> m_accountProgress;
    QDateTime m_now;
    bool m_keepInherited = false;
    PayPersons m_persons = PayPersons::Live;
    // monthPay(): where evaluate() puts each row instead of writing it
    QHash<qint64, MonthPay> *m_monthOut = nullptr;
};

}  // namespace Payroll
