#include "personnel/personrecord.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/termday.h"
#include "database/dialect.h"
#include "database/schema.h"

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
    row.insert(u"in_date"_s, today);
    row.insert(u"rz_date"_s, today);
    return row;
}

}  // namespace PersonRecord

void AppendPersonDefaults(QVariantMap &row)
{
    // the hire dates fall in the account's term
    const QVariantMap d = PersonRecord::defaults(ProposedDay());
    for (auto it = d.cbegin(); it != d.cend(); ++it)
        row.insert(it.key(), it.value());
}
