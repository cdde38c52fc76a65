#include "core/scopepersons.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

namespace {

const QString kNo = QStringLiteral("否");
const QString kYes = QStringLiteral("是");

QString personTable()
{
    return AccountTables::sharedTable(QStringLiteral("person"));
}

}  // namespace

ScopePersons::ScopePersons(Database &db, PersonScope::Hidden hidden) : m_db(db), m_hidden(hidden)
{
}

QStringList ScopePersons::list(const QString &extraWhere, const QVariantList &extraParams) const
{
    SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    if (m_leaversFrom.isValid()) {
        const SqlPart hidden = PersonScope::condition(PersonScope::State::All, m_hidden);
        live = {QStringLiteral("(%1 and (cz=0 or (cz=1 and cz_date>=:from)))").arg(hidden.sql),
                hidden.params + QVariantList{Dialect::dateToDb(m_db.kind(), m_leaversFrom)}};
    }
    const QString sql = QStringLiteral("select emp_no from %1 where %2 and (uncalatt=:no)%3 order by emp_no")
                            .arg(personTable(), live.sql, extraWhere);
    QSqlQuery q = m_db.query(sql, live.params + QVariantList{kNo} + extraParams);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

QStringList ScopePersons::department(const QString &deptCode) const
{
    const QString code = deptCode.trimmed();
    return list(QStringLiteral(" and (substr(dept_no,1,:len)=:code)"), {int(code.size()), code});
}

QStringList ScopePersons::company() const
{
    return list(QString(), {});
}

std::optional<ScopePersons::Person> ScopePersons::find(const QString &empNo) const
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    const QString sql =
        QStringLiteral("select emp_name,uncalatt from %1 where %2 and (emp_no=:emp_no)").arg(personTable(), live.sql);
    QSqlQuery q = m_db.query(sql, live.params + QVariantList{empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return Person{q.value(0).toString().trimmed(), q.value(1).toString().trimmed() == kYes};
}
