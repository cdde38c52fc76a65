#pragma once

// The income tax brackets of the table incometax, shared by every account
// and book.

#include "payroll/incometax.h"

#include <QList>
#include <QString>

class Database;

// A bracket set that cannot be saved; the message names the row at fault.
class TaxBracketsRefused {
public:
    explicit TaxBracketsRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class IncomeTaxStore {
public:
    explicit IncomeTaxStore(Database &db);

    // The brackets by item_no, amounts at the scale of their columns.
    QList<TaxBracket> load();

    // Replaces the whole table in one transaction: the rows in the list's
    // order, numbered 1..n, amounts rounded to their columns' scale. A set
    // that fails the bracket checks throws TaxBracketsRefused and leaves the
    // table as it was; a database failure throws DbError.
    void save(const QList<TaxBracket> &brackets);

    // The rows save would write, for the checks of an editor before saving.
    static QList<TaxBracket> normalized(const QList<TaxBracket> &brackets);

private:
    Database &m_db;
};
