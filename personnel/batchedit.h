#pragma once

// 批量修改: one column set to one value in many rows of a table (the rows a
// grid shows or has selected). Only ordinary data columns are offered: the
// number, the live flag, the department and the row key have commands of
// their own, and the person columns the person editor checks or derives
// (name, status, hire date and trial dates, approval flags) are left to it.
// The card and attendance numbers of persons pass the editor's checks and a
// new card reaches the person's other tables. A person's bed columns are
// not offered (a bed is given by check-in, the bed swap or the editor's bed
// picker); 入住日期 moves the first day of the stay each person's row shows,
// as the person editor does (core/dormstays.h; a person without a bed is
// refused, named), and 外宿 set to "是" checks each resident out on the day
// of moving out the clerk gives (Input::moveOut, else the server's today;
// refused before the stay began or after today, named) and leaves no bed,
// as the editor's 外宿 does. 月房租 is refused as the editor refuses it.
// The value is checked against
// the column's type before anything is written, and every row is written in
// one transaction; a change of the default shift, the weekly rest or a
// schedule cell recomputes the days it reaches.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

namespace BatchEdit {

enum class Kind { Text, Integer, Decimal, Real, Date, DateTime, Boolean, Other };

// A column as the database declares it.
struct Column {
    QString name;  // as the database holds it
    Kind kind = Kind::Other;
    int size = 0;       // characters of a text column, 0 for no limit
    int precision = 0;  // digits of a decimal column
    int scale = 0;      // decimal places of a decimal column
    bool is64 = false;  // an integer column of 64 bits
};

// The column's kind from its declared type ("VARCHAR(20)", "numeric(18,2)",
// "SMALLINT" (the flags), "timestamp without time zone" ...).
Column columnOfType(const QString &name, const QString &declaredType);
// The column of the table, or nothing when the table lacks it.
std::optional<Column> describe(Database &db, const QString &table, const QString &field);

// Whether batch edit is offered for the field: not the row key, the
// number, the live or hidden flag, the department, nor a column the person
// editor checks or derives.
bool isOffered(const QString &field);

// What the user gave: the typed text (text and number columns), the date
// (date columns) or the flag (True/False).
struct Input {
    QString text;
    QDate date;
    bool flag = true;
    // 外宿 set to "是": the day each resident moves out
    QDate moveOut;
};

// Whether setting the field asks for the day of moving out (外宿 of a person).
bool isMoveOutField(const QString &table, const QString &field);

// The value refused, with the message to show; nothing was written.
struct Refused {
    QString message;
};

// The value to write for the column, checked: the trimmed text (within the
// column's length; no control character in a text a file line carries,
// PersonRecord::lineColumns()), a whole number (within its range), a decimal (rounded
// half away from zero to the column's places, within its digits), a date,
// or 1/0. Throws Refused.
QVariant checkedValue(Database &db, const Column &c, const Input &in);

// Sets the field to the value in the rows whose keyField holds one of the
// keys, in one transaction. On the person table a column the days are
// computed from (team_no, week0..week6, a schedule cell d<n>/d<n>K) has the
// days of the live persons it changed computed again in that transaction,
// as the person editor does. Returns the approved days the recompute left
// alone. On the person table the card's or attendance number's lock and
// then the live persons' locks (in number order) come before any row is
// read or written. Throws Refused for a column not offered, a value that does not
// fit, or a card or attendance number another live person holds or that
// would go to several live persons; DbError when the database fails
// (nothing is written then).
int apply(Database &db, const QString &table, const QString &keyField, const QVariantList &keys,
           const QString &field, const Input &in);

}  // namespace BatchEdit
