#pragma once

// The three code lists of the piece wage (products, customers, processes):
// one store over the list a kind names. Codes are kept in upper case and
// trimmed; a code or name is unique in its list; a code that a production
// notice or a piece-work row still uses cannot be deleted.

#include "database/rowset.h"
#include "kernel/decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// A change the input does not allow: the message to show and the column
// whose field takes the focus.
class PieceRefused {
public:
    PieceRefused(QString message, QString field = QString())
        : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;
};

// A number typed into a piece-wage field: not negative, at most `scale`
// decimals; nothing for an empty text, PieceRefused(message, field) for
// anything else.
std::optional<Decimal> TypedPieceNumber(const QString &typed, int scale, const QString &message,
                                        const QString &field);

struct PieceCodeKind {
    QString table;          // Products, cust, Extra
    QString codeColumn;     // prd_no, cust_no, extra_no
    QString nameColumn;     // prd_name, cust_name, extra_name
    QStringList columns;    // every column, in the grid's order
    QStringList titles;     // their grid titles
    QStringList upperCase;  // columns typed in upper case
    QString noun;           // 产品, 客户, 工序: the word of the messages

    static const PieceCodeKind &products();
    static const PieceCodeKind &customers();
    static const PieceCodeKind &processes();
};

// column -> value, as the editor hands it over
using PieceCodeRow = QHash<QString, QString>;

class PieceCodeStore {
public:
    // The account code names the piece-work table whose rows count as a use
    // of a code ("YYYYMM" or "YYYYMMK"; both books are looked at).
    PieceCodeStore(Database &db, const PieceCodeKind &kind, const QString &accountCode);

    const PieceCodeKind &kind() const { return m_kind; }

    // Every row, by code: the list window's query and its rows.
    QString listSql() const;
    RowSet rows();
    bool codeExists(const QString &code);

    // Checks and saves a row: a new one when storedCode is empty, else the
    // row stored under storedCode. Throws PieceRefused or DbError.
    void save(const PieceCodeRow &row, const QString &storedCode);

    // Where the code is in use: one line per notice, notice product or
    // piece-work table.
    QStringList usersOf(const QString &code);
    // Deletes the code; a code in use is refused with the places it is used.
    void remove(const QString &code);

private:
    Database &m_db;
    const PieceCodeKind &m_kind;
    QStringList m_pieceTables;
};
