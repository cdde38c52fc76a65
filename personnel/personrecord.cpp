/*
 * Supplies the starting values of a new person and checks the texts that are to stand as fields of
 * a line. Defaults come from the schema's column declarations, so a changed declaration reaches
 * new rows without a change here. AppendPersonDefaults() lays them over a row being appended.
 */
#include "personnel/personrecord.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/termday.h"
#include "database/dialect.h"
#include "database/schema.h"
#include "kernel/linetext.h"

using namespace Qt::StringLiterals;

namespace PersonRecord {

QString tableName()
{
    return AccountTables::sharedTable(u"person"_s);
}

QVariantMap defaults(const QDate &today)
{
    QVariantMap row;
    for (const TableDef &t : Schema::accountTables()) {
        if (t.base != u"person"_s)
            continue;
        for (const ColumnDef &c : t.columns)
            if (c.type != ColType::Identity && !c.defaultValue.isNull() && c.defaultValue.isValid())
                row.insert(c.name, c.defaultValue);
    }
    // Set after the loop, so the given day wins over a default the schema may declare for these
    // two columns.
    row.insert(u"in_date"_s, today);
    row.insert(u"rz_date"_s, today);
    return row;
}

const QList<LineColumn> &lineColumns()
{
    static const QList<LineColumn> columns{
        {u"emp_no"_s, u"工号"_s}, {u"emp_name"_s, u"姓名"_s}, {u"bank_no"_s, u"银行帐号"_s}, {u"sfz_no"_s, u"身份证号"_s}};
    return columns;
}

QString lineTextProblem(const QVariantMap &row, QString *column, const QString &separator)
{
    for (const LineColumn &c : lineColumns()) {
        // The map's own lookup is case-sensitive, so its keys are walked. The outer loop decides
        // what is reported first: 工号 before 姓名, whatever the map's order.
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            if (it.key().compare(c.column, Qt::CaseInsensitive) != 0)
                continue;
            if (const QString found = firstLineBreakingText(it.value().toString(), separator); !found.isEmpty()) {
                if (column)
                    *column = c.column;
                return c.caption + u"含有"_s + describeLineBreakingText(found, separator);
            }
        }
    }
    return QString();
}

}  // namespace PersonRecord

void AppendPersonDefaults(QVariantMap &row)
{
    // the hire dates fall in the account's term
    const QVariantMap d = PersonRecord::defaults(ProposedDay());
    // insert() replaces what the row already holds under these keys, so other values for them must
    // be set afterwards.
    for (auto it = d.cbegin(); it != d.cend(); ++it)
        row.insert(it.key(), it.value());
}
