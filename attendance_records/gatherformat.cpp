/*
 * Loads and saves the punch-file layout as one row of the table gatherformat. Reading and writing
 * share one column list and match it to the struct by position, so both must visit the fields in
 * the list's order. The column and width pairs of the date and time parts go through the same
 * helper in both directions. Each public method calls ensureRow before its main statement, because
 * the updates have no where clause and change nothing in an empty table.
 */
#include "attendance_records/gatherformat.h"

#include "database/database.h"
#include "database/rowread.h"


namespace {

const QString kColumns = QStringLiteral(
    "macstyle,AttStyle,Finger_no,Finger_Time,Finger_Macno,main_id,main_col,main_w,with_mac_no,mac_col,mac_w,"
    "datetimestyle,year_col,year_w,mon_col,mon_w,day_col,day_w,hour_col,hour_w,min_col,min_w,sec_col,sec_w,"
    "time_col,time_w,date_col,date_w,datetimefmt,SkipR1,Sep");

// The fields in the order of kColumns from main_col on.
QList<GatherFormat::Field *> fieldsAfterMacStyle(GatherFormat &f)
{
    // The pairs run from year_col to date_w, and dateTime is kept in date_col and date_w. The
    // pointers lead into f, so f must outlive the list.
    return {&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second, &f.time, &f.dateTime};
}

// Only a null takes the fallback; a stored empty text stays empty.
QString formatText(const QVariant &v, const QString &fallback = QString())
{
    return v.isNull() ? fallback : v.toString().trimmed();
}

}  // namespace

void GatherFormatStore::ensureRow()
{
    if (!m_db.hasRows(QStringLiteral("select macstyle from gatherformat")))
        m_db.exec(QStringLiteral("insert into gatherformat (macstyle) values (?)"), {GatherFormat::kChenfeng});
}

GatherFormat GatherFormatStore::read()
{
    ensureRow();
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from gatherformat").arg(kColumns));
    GatherFormat f;
    if (!nextRow(q))
        return f;
    int i = 0;
    // Each call moves on one column, so a line added or moved below shifts all the values after
    // it.
    auto next = [&] { return q.value(i++); };
    f.macStyle = formatText(next(), GatherFormat::kChenfeng);
    f.attStyle = formatText(next());
    f.fingerNo = formatText(next());
    f.fingerTime = formatText(next());
    f.fingerMacNo = formatText(next());
    f.mainId = formatText(next());
    f.key.col = next().toInt();
    f.key.width = next().toInt();
    f.withMacNo = next().toInt() != 0;
    f.macNo.col = next().toInt();
    f.macNo.width = next().toInt();
    f.dateTimeStyle = formatText(next());
    for (GatherFormat::Field *field : fieldsAfterMacStyle(f)) {
        field->col = next().toInt();
        field->width = next().toInt();
    }
    f.dateTimeFmt = formatText(next());
    f.skipR1 = next().toInt() != 0;
    f.sep = formatText(next());
    return f;
}

void GatherFormatStore::write(const GatherFormat &format)
{
    // The helper hands out non-const pointers, hence the copy.
    GatherFormat f = format;
    QVariantList values{f.macStyle, f.attStyle, f.fingerNo, f.fingerTime, f.fingerMacNo, f.mainId,
                        f.key.col, f.key.width, f.withMacNo ? 1 : 0, f.macNo.col, f.macNo.width, f.dateTimeStyle};
    for (GatherFormat::Field *field : fieldsAfterMacStyle(f))
        values << field->col << field->width;
    values << f.dateTimeFmt << (f.skipR1 ? 1 : 0) << f.sep;
    // 12 leading values, 8 pairs and 3 trailing ones make 31, one for each name in kColumns.
    QStringList sets;
    for (const QString &c : kColumns.split(u','))
        sets << c + QStringLiteral("=?");
    Transaction tx(m_db);
    ensureRow();
    m_db.exec(QStringLiteral("update gatherformat set %1").arg(sets.join(u',')), values);
    tx.commit();
}

void GatherFormatStore::writeMacStyle(const QString &macStyle)
{
    Transaction tx(m_db);
    ensureRow();
    m_db.exec(QStringLiteral("update gatherformat set macstyle=?"), {macStyle});
    tx.commit();
}
