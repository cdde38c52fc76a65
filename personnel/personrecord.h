#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// The person record: one row per employee in person + TableSuffix. The
// columns and the database's defaults are declared with the schema; what a
// new person starts with in the editor is gathered here.
namespace PersonRecord {

// "person" + TableSuffix, checked.
QString tableName();

// Column -> value of a new person: every column default of the table plus
// the entry and hire dates, which start as today.
QVariantMap defaults(const QDate &today);

// The person's texts that files carry as one field of a line (the bank's
// record line): 工号, 姓名, 银行帐号 and 身份证号.
struct LineColumn {
    QString column;   // lower case
    QString caption;
};
const QList<LineColumn> &lineColumns();
// "姓名含有换行符" for the first of those columns in the row whose text
// holds a line break or another control character (kernel/linetext.h);
// "" when none does; with a separator (the person's bank's), also
// "姓名含有分隔符“,”". Only the columns the row holds are looked at; their
// keys are compared without case. column, when given, gets the column.
QString lineTextProblem(const QVariantMap &row, QString *column = nullptr, const QString &separator = QString());

}  // namespace PersonRecord

// Sets the defaults of a new person into a row being appended (keys are
// column names as the schema spells them); today is the server's date.
void AppendPersonDefaults(QVariantMap &row);
