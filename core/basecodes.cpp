/*
 * Reads and edits simple code lists, each a table of codes and names, through one set of generic
 * functions. Every function that builds SQL first exchanges the caller's table description for the
 * matching entry of a fixed list, and takes table and column names from that entry; row values are
 * bound as parameters. Saving does not look for duplicates itself, so callers run checkRow before
 * insertRow or updateRow.
 */
#include "core/basecodes.h"
#include "core/dmsys.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"

using namespace Qt::StringLiterals;

namespace BaseCodes {

const QList<BaseCodeTable> &tables()
{
    // Built once and kept until the program ends, so the pointers from find and the references
    // from known stay valid.
    static const QList<BaseCodeTable> list = {
        {u"职务资料"_s, u"zwcode"_s, u"zw_name"_s, u"职务"_s},
        {u"用工性质"_s, u"EmpStyleCode"_s, u"EmpStyle"_s, u"用工性质"_s},
        {u"工种资料"_s, u"gzcode"_s, u"gz_name"_s, u"工种"_s},
        {u"职称资料"_s, u"title"_s, u"title"_s, u"职称"_s},
        {u"民族资料"_s, u"mz"_s, u"nation"_s, u"民族"_s},
        {u"离职类型"_s, u"ResignType"_s, u"ResignType"_s, u"离职类型"_s},
        {u"离职原因"_s, u"czcode"_s, u"reason"_s, u"离职原因"_s},
        {u"签卡原因"_s, u"qkcode"_s, u"reason"_s, u"签卡原因"_s},
        {u"银行资料"_s, u"paybank"_s, u"bank"_s, u"代发银行"_s},
        {u"扫描件类型"_s, u"ScanWare"_s, u"style"_s, u"扫描件类型"_s},
        {u"借支原因"_s, u"PrePay"_s, u"reason"_s, u"借支原因"_s},
        {u"奖励类别"_s, u"Bonus"_s, u"BonusType"_s, u"奖励类别"_s},
        {u"处罚类别"_s, u"Punish"_s, u"PunishType"_s, u"处罚类别"_s},
        {u"学历资料"_s, u"Edu"_s, u"Edu"_s, u"学历资料"_s},
    };
    return list;
}

const BaseCodeTable *find(const QString &table)
{
    for (const BaseCodeTable &t : tables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {

// Names enter SQL text only from the fixed list above.
const BaseCodeTable &known(const BaseCodeTable &t)
{
    // The table name matches in any case, the name column only exactly: "ZWCODE" with "zw_name"
    // yields the entry spelled "zwcode", while "zwcode" with "ZW_NAME" throws.
    const BaseCodeTable *k = find(t.table);
    if (!k || k->nameColumn != t.nameColumn)
        throw DbError(u"非法的表名或字段名: %1"_s.arg(t.table));
    Dialect::checkedIdentifier(k->table);
    Dialect::checkedIdentifier(k->nameColumn);
    return *k;
}

}  // namespace

QString selectSql(const BaseCodeTable &t)
{
    const BaseCodeTable &k = known(t);
    return u"select fcode,%1 from %2"_s.arg(k.nameColumn, k.table);
}

QList<BaseCodeRow> load(const BaseCodeTable &t)
{
    const BaseCodeTable &k = known(t);
    // The code as second sort key gives rows with equal names a fixed order.
    QSqlQuery q = programDb().query(selectSql(k) + u" order by %1, fcode"_s.arg(k.nameColumn));
    QList<BaseCodeRow> rows;
    while (nextRow(q))
        rows << BaseCodeRow{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

bool valueExists(const BaseCodeTable &t, const QString &field, const QString &value)
{
    const BaseCodeTable &k = known(t);
    // The field goes into the SQL text, so only the two columns of this table pass, spelled
    // exactly.
    if (field != u"fcode"_s && field != k.nameColumn)
        throw DbError(u"非法的表名或字段名: %1"_s.arg(field));
    // This query object is shared through DMSYS and stays open on the result here, so a caller
    // must not be reading from it.
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(u"select %1 from %2 where %1=:pf"_s.arg(field, k.table), {value});
    return !q.eof();
}

Check checkRow(const BaseCodeTable &t, bool adding, const BaseCodeRow &original, const BaseCodeRow &row)
{
    const BaseCodeTable &k = known(t);
    // When editing, an unchanged value is skipped because the lookup would find the row itself.
    // Changing 01/A to 01/B looks up only B.
    if ((adding || row.code != original.code) && valueExists(k, u"fcode"_s, row.code))
        return {u"代码已经存在!"_s, Field::Code};
    if ((adding || row.name != original.name) && valueExists(k, k.nameColumn, row.name))
        return {u"“"_s + row.name + u"”已经存在!"_s, Field::Name};
    return {};
}

void insertRow(const BaseCodeTable &t, const BaseCodeRow &row)
{
    const BaseCodeTable &k = known(t);
    programDb().exec(u"insert into %1 (fcode,%2) values (?,?)"_s.arg(k.table, k.nameColumn), {row.code, row.name});
}

void updateRow(const BaseCodeTable &t, const QString &originalCode, const BaseCodeRow &row)
{
    const BaseCodeTable &k = known(t);
    // The row is found by its code before the edit, since the code itself may change.
    programDb().exec(u"update %1 set fcode=?, %2=? where fcode=?"_s.arg(k.table, k.nameColumn),
              {row.code, row.name, originalCode});
}

void deleteRow(const BaseCodeTable &t, const QString &code)
{
    const BaseCodeTable &k = known(t);
    programDb().exec(u"delete from %1 where fcode=?"_s.arg(k.table), {code});
}

}  // namespace BaseCodes
