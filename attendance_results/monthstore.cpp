#include "attendance_results/monthstore.h"

#include "attendance_results/monthfigures.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/yesno.h"

namespace {

const QString kTotalLeave = QStringLiteral("exec At_TotalLeave :filename");
const QString kTotalTransfers = QStringLiteral("exec At_TotalAttChg :filename");
const QString kApprovedColumn = QStringLiteral("approved");

// The person fields the list shows beside the figures.
const QStringList &monthPersonFields()
{
    static const QStringList fields = {
        QStringLiteral("issue"),    QStringLiteral("emp_no"),  QStringLiteral("emp_name"),
        QStringLiteral("dept_no"),  QStringLiteral("deptment"), QStringLiteral("rz_date"),
        QStringLiteral("zw_name"),  QStringLiteral("cz"),      QStringLiteral("invisible"),
        QStringLiteral("uncalatt"),
    };
    return fields;
}

}  // namespace

MonthStore::MonthStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_dailyTable = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
}

QString MonthStore::departmentTable() const
{
    return AccountTables::sharedTable(QStringLiteral("perdet"), m_code);
}

QStringList MonthStore::figureFields()
{
    QStringList fields;
    for (const Attendance::FigureColumn &c : Attendance::MonthColumns())
        fields << c.name;
    fields << kApprovedColumn;
    return fields;
}

SqlPart MonthStore::listQuery(Scope scope, const QString &key, PersonScope::Hidden hidden) const
{
    // the B books keep their figures in the twins: read under the plain
    // names, so the windows have one set of fields
    QStringList columns = monthPersonFields();
    for (const QString &f : figureFields())
        columns << (isBBook() ? QStringLiteral("%1K AS %1").arg(f) : f);

    // every scope by the hidden rule, so a department never shows a person
    // its tree node leaves out; the leavers of the term beside the live,
    // marked, with the figures of their days up to resigning
    const SqlPart all = PersonScope::condition(PersonScope::State::All, hidden);
    const SqlPart term = Employment::Scope::ofAccount(m_db, m_code).termRows();
    columns << QStringLiteral("case when cz=1 then '%1' else '' end as lzstate").arg(kResignedMark);
    SqlPart q;
    q.sql = QStringLiteral("select %1 from %2 where %3 and %4 and (uncalatt=?)")
                .arg(columns.join(u','), m_personTable, all.sql, term.sql);
    q.params = all.params + term.params;
    q.params << YesNo::no();
    switch (scope) {
    case Scope::All:
        break;
    case Scope::Department: {
        // a department with its sub-departments: the code as a prefix,
        // compared without LIKE so "_" and "%" in codes are plain
        const QString prefix = key.trimmed();
        if (!prefix.isEmpty()) {
            q.sql += QStringLiteral(" and (substr(dept_no,1,?)=?)");
            q.params << int(prefix.size()) << prefix;
        }
        break;
    }
    case Scope::Person:
        q.sql += QStringLiteral(" and (emp_no=?)");
        q.params << key.trimmed();
        break;
    }
    q.sql += QStringLiteral(" order by emp_no, cz, issue");
    return q;
}

SqlPart MonthStore::departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden hidden) const
{
    // the leavers of the term beside the live persons, marked
    const SqlPart all = PersonScope::condition(PersonScope::State::All, hidden);
    const SqlPart term = Employment::Scope::ofAccount(m_db, m_code).termRows();
    SqlPart q;
    q.sql = QStringLiteral("select emp_no,emp_name,dept_no,case when cz=1 then '%1' else '' end as lzstate from %2 "
                           "where %3 and %4 and (uncalatt=?) and (dept_no=?) order by emp_no, cz, issue")
                .arg(kResignedMark, m_personTable, all.sql, term.sql);
    q.params = all.params + term.params + QVariantList{YesNo::no(), deptNo.trimmed()};
    return q;
}

SqlPart MonthStore::dailyRowsQuery(const QString &empNo, bool resigned) const
{
    if (!resigned)
        return {QStringLiteral("select * from %1 where (emp_no=?) and (cz=0) order by fdate").arg(m_dailyTable),
                {empNo.trimmed()}};
    // a leaver of the term: the rows of the days up to resigning
    const std::optional<Employment::Person> leaver = Employment::Scope::ofAccount(m_db, m_code).leaver(empNo.trimmed());
    return {QStringLiteral("select * from %1 where (emp_no=?) and (cz=1) and (fdate<=?) order by fdate").arg(m_dailyTable),
            {empNo.trimmed(), leaver ? Dialect::dateToDb(m_db.kind(), leaver->lastDay()) : QVariant()}};
}

void MonthStore::totalLeave()
{
    runAccountWide(kTotalLeave);
}

void MonthStore::totalTransfers()
{
    runAccountWide(kTotalTransfers);
}

void MonthStore::runAccountWide(const QString &procedure)
{
    Transaction tx(m_db);
    executeProcedure(m_db, procedure, {m_code.text()});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}
