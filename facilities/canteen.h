#pragma once

// 食堂收费统计: the canteen charge of each person over a date range of the
// account, the procedure St_CalSt behind it and the run over a scope.
//
// The rule. A person eats in the canteen when a dining table is assigned
// (餐桌号, EAT_NO not blank); persons without one pay nothing and keep no
// charge row. The charge is the days present in the range times the board
// price of a day (每天伙食费, one price for the installation, StPrice):
// a day present is a daily result of the account (attendrec + account code)
// with hours at work (att_days > 0). Rest days, leave, absence and a holiday
// paid without work cost nothing; work on a rest day or a holiday does.
// Example: price 12.50; results on 12-01 with 8 h, 12-02 absent (0 h), 12-06
// a Saturday with 4 h of rest-day overtime: 2 days, charge 25.00.
//
// The result is one row per person of the account and book (StCharge +
// account code), replaced by every calculation: the range, the table number,
// the days, the price and the amount it was computed with. Resigned persons
// (cz 1) are never charged: a run passes over them.

#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// A canteen run the input does not allow: the system's message. Nothing has
// been written when it is thrown.
class CanteenRefused {
public:
    explicit CanteenRefused(QString text) : message(std::move(text)) {}
    QString message;
};

struct CanteenCharge {
    QString empNo;
    QString eatNo;
    QDate from;
    QDate to;
    int days = 0;
    Decimal price;
    Decimal amount;
};

class CanteenCharges {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the charge
    // and result tables; an unusable code throws DbError.
    CanteenCharges(Database &db, const QString &accountCode);

    QString chargeTable() const { return m_charges; }

    // The board price of a day; 0 while none is set.
    Decimal dayPrice() const;
    // Stores the price (two decimals, not negative: "伙食费不能为负数!").
    void setDayPrice(const Decimal &price);

    // St_CalSt: recomputes the live person's charge over the range, in a
    // unit of work of its own (inside the caller's transaction when one is
    // open). A number of no live person changes nothing. "到日期不能小於从日期!"
    // for a range that ends before it starts.
    void compute(const QString &empNo, const QDate &from, const QDate &to);

    // The whole run: the price stored and every person of the list computed
    // in one transaction, so a failure at any person leaves every charge and
    // the price as they were. progress(index, empNo) is called before each
    // person; an empty list is refused with "请选择人员!".
    using Progress = std::function<void(int index, const QString &empNo)>;
    void run(const QStringList &empNos, const QDate &from, const QDate &to, const Decimal &price,
             const Progress &progress = {});

    // The person's stored charge; nullopt when there is none.
    std::optional<CanteenCharge> charge(const QString &empNo) const;

    // The range the dialog starts with: the account's first day, and its
    // last day, or yesterday while the account is the current month (the
    // month of today). The to-date never falls before the from-date: on the
    // first day of the month it is that day, not the day before.
    static std::pair<QDate, QDate> defaultRange(const AcctCode &code, const QDate &termFrom, const QDate &termTo,
                                                const QDate &today);

private:
    Database &m_db;
    AcctCode m_code;
    QString m_person;
    QString m_results;
    QString m_charges;
};
