#pragma once

// What the pay sheet reads and writes: the pay accounts, the members of one
// (live or resigned) with every person column, the items of the pay account
// and their kinds, the catalogue group of a column, and the value a clerk
// types into an input item of one person row.

#include "core/personscope.h"
#include "database/sqlpart.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Database;
class Decimal;

// A typed value the sheet does not take; the message is for the clerk.
class PaySheetRefused {
public:
    explicit PaySheetRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class PaySheetStore {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    PaySheetStore(Database &db, const QString &accountCode);

    QString accountCode() const { return m_code; }
    bool isBBook() const { return m_bBook; }
    QString personTable() const { return m_personTable; }    // person + suffix
    QString accountTable() const { return m_accountTable; }  // payacc + code
    QString itemTable() const { return m_itemTable; }        // payitems + code
    QString membershipColumn() const;                         // accname, accname_k

    // The pay accounts by accno; whether there is any.
    QStringList payAccounts();
    bool hasPayAccount();

    // The members of the pay account, live or resigned, every column.
    // Hidden persons as the rule says.
    SqlPart personsQuery(const QString &payAccount, bool resigned, PersonScope::Hidden hidden) const;

    // The person's row for the detail panel with only those of the fields
    // the person table has, besides issue and emp_no. The B books keep their
    // attendance figures in twins (the field followed by K): those are read
    // under the plain names.
    SqlPart detailQuery(const QString &empNo, bool resigned, PersonScope::Hidden hidden, const QStringList &fields);

    // The person row of the issue: cz and the fields the person table has,
    // keyed by the field as asked; empty when there is no such row.
    QVariantMap personRow(qint64 issue, const QStringList &fields);

    struct Item {
        QString code;    // the column, without brackets
        QString name;    // gzname
        int digit = 0;
        QString prmode;  // 录入项, 计算项, 所得税项, 继承项
        QString formula;
        bool isInput() const;
    };
    // The items of the pay account by item_no.
    QList<Item> items(const QString &payAccount);
    // The item of that name, if the pay account has one.
    std::optional<Item> item(const QString &payAccount, const QString &gzname);

    // The catalogue tag of the person column with that caption ("" when the
    // catalogue has none).
    QString catalogueTag(const QString &caption);

    // Writes a typed value into an input item of one person row (by issue):
    // an empty text is 0, the number is rounded to the item's decimals.
    // Throws PaySheetRefused when the text is no number or the column is no
    // input item of the pay account, DbError when the database refuses.
    void postInputValue(const QString &payAccount, qint64 issue, const QString &code, const QString &text);
    // Whether the value, already at the digit, fits the item's column.
    static bool fitsColumn(const Decimal &value, int digit);

private:
    Database &m_db;
    QString m_code;
    bool m_bBook = false;
    QString m_personTable;
    QString m_accountTable;
    QString m_itemTable;
    QString m_catalogueTable;
};
