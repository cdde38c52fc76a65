#include "attendance_records/registerrows.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "database/database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace RegisterRows {

std::optional<Person> ReadLivePerson(Database &db, const AcctCode &code, const QString &empNo)
{
    QString sql = QStringLiteral("select emp_name,dept_no,deptment from %1 where (emp_no=?) and (cz=0)")
                      .arg(AccountTables::sharedTable(QStringLiteral("person"), code));
    if (db.kind() == DbKind::PostgreSQL)
        sql += QStringLiteral(" for share");
    QSqlQuery q = db.query(sql, {empNo.trimmed()});
    if (!q.next())
        return std::nullopt;
    return Person{empNo.trimmed(), q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                  q.value(2).toString().trimmed()};
}

QString ForUpdate(Database &db, const QString &select)
{
    return db.kind() == DbKind::PostgreSQL ? select + QStringLiteral(" for update") : select;
}

bool SkipQuestions::skip(const QString &question)
{
    if (m_all)
        return true;
    switch (m_ask(question)) {
    case Answer::SkipAll: m_all = true; return true;
    case Answer::Skip: return true;
    case Answer::Cancel: break;
    }
    m_cancelled = true;
    return false;
}

int Recompute(Database &db, const AcctCode &code, const QList<ChangedDays::Span> &changed)
{
    if (changed.isEmpty())
        return 0;
    return ChangedDays::Recompute(db, code, changed, ReadUseFuzzySetting(db));
}

void InsertRow(Database &db, const QString &table, const Person &person, const QStringList &columns,
               const QVariantList &values)
{
    QVariantList all{person.empNo, person.name, person.deptNo, person.deptment};
    all += values;
    db.exec(QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,%2) values (%3)")
                .arg(table, columns.join(u','), QStringList(all.size(), QStringLiteral("?")).join(u',')),
            all);
}

}  // namespace RegisterRows
