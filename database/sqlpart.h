#pragma once

#include <QString>
#include <QVariantList>

// A piece of SQL with its bound values, in marker order. Conditions are
// built as statements and joined, so a value never enters the text.
struct SqlPart {
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.isEmpty(); }
    // Appends another piece: its text after this one's, its values after
    // this one's values.
    SqlPart &operator+=(const SqlPart &other)
    {
        sql += other.sql;
        params += other.params;
        return *this;
    }
    friend SqlPart operator+(SqlPart a, const SqlPart &b) { return a += b; }
};
