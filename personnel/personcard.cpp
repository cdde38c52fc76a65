/*
 * Fetches one row by its number and turns its columns into trimmed texts and yyyy-MM-dd dates,
 * ready to be shown.
 */
#include "personnel/personcard.h"

#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace {

QString valueText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString dateText(const QVariant &v)
{
    const QDate d = Dialect::dateFromDb(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

std::optional<PersonCard> ReadPersonCard(Database &db, const QString &personTable, const QString &empNo)
{
    // The values below are read by position, so a column added here must go at the end or shift
    // the indexes. The table name cannot be bound and goes into the text; the number is bound.
    QSqlQuery q = db.query(QStringLiteral("select emp_no,emp_name,sex,rz_date,in_date,dept_no,deptment,zw_name,card_no,"
                                          "gz_name,photo from %1 where (emp_no=?) and (cz=0)")
                               .arg(personTable),
                           {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    PersonCard c;
    c.empNo = valueText(q.value(0));
    c.empName = valueText(q.value(1));
    c.sex = valueText(q.value(2));
    c.rzDate = dateText(q.value(3));
    c.inDate = dateText(q.value(4));
    c.deptNo = valueText(q.value(5));
    c.deptment = valueText(q.value(6));
    c.zwName = valueText(q.value(7));
    c.cardNo = valueText(q.value(8));
    c.gzName = valueText(q.value(9));
    // A photo name of blanks counts as none, so callers need to test only for null.
    c.photo = q.value(10).isNull() || valueText(q.value(10)).isEmpty() ? QVariant() : QVariant(valueText(q.value(10)));
    return c;
}
