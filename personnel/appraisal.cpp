/*
 * Stores the appraisal data and derives scores and grades from it. Indicators from the catalogue
 * are put into templates and given weights, applyTemplate copies a template's lines to a person's
 * sheet, and scores are entered there. PaGrading then turns the sheet into a weighted score and
 * the score into a level. Input that breaks a rule is thrown as PaRefused before anything is
 * written, and changes that span several statements share one transaction. The classes cache no
 * rows, so a read shows what the database holds at that time.
 */
#include "personnel/appraisal.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// An invalid QVariant is bound as NULL, which keeps "not entered" distinct from 0.
QVariant decimalValue(const std::optional<Decimal> &d)
{
    return d ? d->toSqlValue() : QVariant();
}

// Hands back the trimmed text, so callers can store exactly what was checked. Text of blanks alone
// is refused.
QString required(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw PaRefused{kPaValueRequired};
    return t;
}

// Zero passes, and so does a missing value, which callers use to clear a field.
void refuseNegative(const std::optional<Decimal> &d)
{
    if (d && d->sign() < 0)
        throw PaRefused{kPaNegative};
}

}  // namespace

// ---- catalogue

QList<PaTypeRow> KpiCatalogue::types()
{
    QSqlQuery q = m_db.query(u"select patype,memo from patype order by patype"_s);
    QList<PaTypeRow> out;
    while (nextRow(q))
        out << PaTypeRow{q.value(0).toString().trimmed(), q.value(1).toString()};
    return out;
}

bool KpiCatalogue::typeExists(const QString &name)
{
    // Asks in the form saveType stores: " a1 " is looked up as "A1".
    return m_db.hasRows(u"select patype from patype where patype=?"_s, {name.trimmed().toUpper()});
}

// An empty storedName adds a type, any other value edits that one. Names are stored in upper case,
// so "abc" becomes "ABC". storedName goes into the where clauses unchanged and therefore must be
// the name as it stands in the table.
void KpiCatalogue::saveType(const QString &storedName, const PaTypeRow &row)
{
    const QString name = required(row.patype).toUpper();
    const bool adding = storedName.isEmpty();
    // an edit that keeps the name is not a duplicate of itself
    if ((adding || name != storedName) && typeExists(name))
        throw PaRefused{kPaRecordExists};
    Transaction tx(m_db);
    if (adding) {
        m_db.exec(u"insert into patype (patype,memo) values (?,?)"_s, {name, row.memo});
    } else {
        // Indicators refer to their type by name, so they take the new name in the same
        // transaction; otherwise they would be left under a type that no longer exists.
        m_db.exec(u"update kpi set patype=? where patype=?"_s, {name, storedName});
        m_db.exec(u"update patype set patype=?, memo=? where patype=?"_s, {name, row.memo, storedName});
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {u"patype"_s, u"kpi"_s});
}

void KpiCatalogue::removeType(const QString &name)
{
    // Indicators hold the type's name, so a type goes only after its last indicator.
    if (m_db.hasRows(u"select issue from kpi where patype=?"_s, {name}))
        throw PaRefused{kPaTypeInUse};
    m_db.exec(u"delete from patype where patype=?"_s, {name});
    TableChanges::announceAfterCommit(m_db, {u"patype"_s});
}

QList<KpiRow> KpiCatalogue::kpis(const QString &type)
{
    // An empty type means no filter: it lists all indicators, not those with a blank type.
    QSqlQuery q = type.isEmpty()
                      ? m_db.query(u"select issue,patype,kpi_name from kpi order by issue"_s)
                      : m_db.query(u"select issue,patype,kpi_name from kpi where patype=? order by issue"_s, {type});
    QList<KpiRow> out;
    while (nextRow(q))
        out << KpiRow{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString()};
    return out;
}

std::optional<KpiRow> KpiCatalogue::kpi(qint64 issue)
{
    QSqlQuery q = m_db.query(u"select issue,patype,kpi_name from kpi where issue=?"_s, {issue});
    if (!nextRow(q))
        return std::nullopt;
    return KpiRow{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString()};
}

// The type is trimmed but neither put in upper case nor looked up, so pass it as types() returns
// it. The result is the new row's issue, which template lines and scales refer to.
qint64 KpiCatalogue::addKpi(const QString &type, const QString &name)
{
    const qint64 issue = m_db.insertReturningKey(u"insert into kpi (patype,kpi_name) values (?,?)"_s,
                                                 {type.trimmed(), required(name)}, u"issue"_s);
    TableChanges::announceAfterCommit(m_db, {u"kpi"_s});
    return issue;
}

void KpiCatalogue::updateKpi(qint64 issue, const QString &type, const QString &name)
{
    // Template lines and score sheets carry their own copy of kpi_name, so a new name here does
    // not change lines that already exist.
    m_db.exec(u"update kpi set patype=?, kpi_name=? where issue=?"_s, {type.trimmed(), required(name), issue});
    TableChanges::announceAfterCommit(m_db, {u"kpi"_s});
}

void KpiCatalogue::removeKpi(qint64 issue)
{
    // Only templates block the removal. Score sheets are not asked; their lines keep their own
    // name and weight.
    if (m_db.hasRows(u"select id from PaTemplateCont where kpi_issue=?"_s, {issue}))
        throw PaRefused{kPaKpiInTemplate};
    Transaction tx(m_db);
    // The scale texts go with their indicator in one transaction, so a failure between the two
    // statements leaves neither half done.
    m_db.exec(u"delete from kpi_biaodu where kpi_issue=?"_s, {issue});
    m_db.exec(u"delete from kpi where issue=?"_s, {issue});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {u"kpi"_s, u"kpi_biaodu"_s});
}

QList<KpiScaleRow> KpiCatalogue::scales(qint64 kpiIssue)
{
    QSqlQuery q = m_db.query(u"select id,biaodu from kpi_biaodu where kpi_issue=? order by id"_s, {kpiIssue});
    QList<KpiScaleRow> out;
    while (nextRow(q))
        out << KpiScaleRow{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

qint64 KpiCatalogue::addScale(qint64 kpiIssue, const QString &text)
{
    // The text is stored as given, neither trimmed nor refused when empty.
    return m_db.insertReturningKey(u"insert into kpi_biaodu (kpi_issue,biaodu) values (?,?)"_s, {kpiIssue, text},
                                   u"id"_s);
}

void KpiCatalogue::updateScale(qint64 id, const QString &text)
{
    m_db.exec(u"update kpi_biaodu set biaodu=? where id=?"_s, {text, id});
}

void KpiCatalogue::removeScale(qint64 id)
{
    m_db.exec(u"delete from kpi_biaodu where id=?"_s, {id});
}

// ---- grade levels and projects

QList<PaLevelRow> ReadPaLevels(Database &db)
{
    // The id breaks ties between equal names, which keeps the order stable from one read to the
    // next.
    QSqlQuery q = db.query(u"select id,level_name,low,high,memo from PaLevel order by level_name, id"_s);
    QList<PaLevelRow> out;
    while (nextRow(q))
        out << PaLevelRow{q.value(0).toLongLong(), q.value(1).toString().trimmed(), Decimal::fromVariant(q.value(2)),
                          Decimal::fromVariant(q.value(3)), q.value(4).toString()};
    return out;
}

QList<PaLevelRow> PaLevels::list()
{
    return ReadPaLevels(m_db);
}

// A missing low or high is stored as NULL, and levelFor then passes over that level. The two
// bounds are not compared with each other here.
qint64 PaLevels::add(const PaLevelRow &row)
{
    const qint64 id = m_db.insertReturningKey(u"insert into PaLevel (level_name,low,high,memo) values (?,?,?,?)"_s,
                                              {required(row.levelName), decimalValue(row.low), decimalValue(row.high),
                                               row.memo},
                                              u"id"_s);
    TableChanges::announceAfterCommit(m_db, {u"PaLevel"_s});
    return id;
}

void PaLevels::update(const PaLevelRow &row)
{
    m_db.exec(u"update PaLevel set level_name=?, low=?, high=?, memo=? where id=?"_s,
              {required(row.levelName), decimalValue(row.low), decimalValue(row.high), row.memo, row.id});
    TableChanges::announceAfterCommit(m_db, {u"PaLevel"_s});
}

void PaLevels::remove(qint64 id)
{
    m_db.exec(u"delete from PaLevel where id=?"_s, {id});
    TableChanges::announceAfterCommit(m_db, {u"PaLevel"_s});
}

QStringList PaProjects::types()
{
    // check compares a project's type with these texts exactly, so a form should offer them
    // unchanged.
    return {u"年度考核"_s, u"季度考核"_s, u"月度考核"_s};
}

QList<PaProjRow> PaProjects::list()
{
    QSqlQuery q = m_db.query(u"select id,Proj_name,ProjType,fromdate,todate from PaProj order by Proj_name, id"_s);
    QList<PaProjRow> out;
    while (nextRow(q))
        out << PaProjRow{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                         Dialect::dateFromDb(q.value(3)), Dialect::dateFromDb(q.value(4))};
    return out;
}

// Shared by add and update, and called before either writes. An empty type is accepted, a type
// with extra blanks is not, and the dates are not looked at.
void PaProjects::check(const PaProjRow &row)
{
    required(row.projName);
    if (!row.projType.isEmpty() && !types().contains(row.projType))
        throw PaRefused{u"项目类型错误: %1"_s.arg(row.projType)};
}

qint64 PaProjects::add(const PaProjRow &row)
{
    check(row);
    // The name is trimmed again because check only tests it. Dates are converted for the kind of
    // database in use, and dateFromDb reverses this in list().
    const qint64 id = m_db.insertReturningKey(
        u"insert into PaProj (Proj_name,ProjType,fromdate,todate) values (?,?,?,?)"_s,
        {row.projName.trimmed(), row.projType, Dialect::dateToDb(m_db.kind(), row.fromDate),
         Dialect::dateToDb(m_db.kind(), row.toDate)},
        u"id"_s);
    TableChanges::announceAfterCommit(m_db, {u"PaProj"_s});
    return id;
}

void PaProjects::update(const PaProjRow &row)
{
    check(row);
    m_db.exec(u"update PaProj set Proj_name=?, ProjType=?, fromdate=?, todate=? where id=?"_s,
              {row.projName.trimmed(), row.projType, Dialect::dateToDb(m_db.kind(), row.fromDate),
               Dialect::dateToDb(m_db.kind(), row.toDate), row.id});
    TableChanges::announceAfterCommit(m_db, {u"PaProj"_s});
}

void PaProjects::remove(qint64 id)
{
    m_db.exec(u"delete from PaProj where id=?"_s, {id});
    TableChanges::announceAfterCommit(m_db, {u"PaProj"_s});
}

// ---- templates

QList<PaLine> ReadPaLines(Database &db, const QString &sql, const QVariantList &params)
{
    // Serves template lines and score sheets alike. Fields are read by name, so the select may
    // order its columns freely but has to include id, templatename, kpi_issue, kpi_name and
    // quanzhong.
    QSqlQuery q = db.query(sql, params);
    QList<PaLine> out;
    while (nextRow(q)) {
        PaLine l;
        l.id = q.value(u"id"_s).toLongLong();
        // Qt compares field names without regard to case, so this also finds a column selected as
        // TemplateName.
        l.templateName = q.value(u"templatename"_s).toString().trimmed();
        l.kpiIssue = q.value(u"kpi_issue"_s).toLongLong();
        l.kpiName = q.value(u"kpi_name"_s).toString();
        l.weight = Decimal::fromVariant(q.value(u"quanzhong"_s));
        // The template query selects no score; the index is then -1 and the line's score stays
        // empty.
        const int scoreField = q.record().indexOf(u"score"_s);
        if (scoreField >= 0)
            l.score = Decimal::fromVariant(q.value(scoreField));
        out << l;
    }
    return out;
}

QStringList PaTemplates::names()
{
    QSqlQuery q = m_db.query(u"select templatename from patemplate order by templatename"_s);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

void PaTemplates::add(const QString &name)
{
    const QString n = required(name);
    if (m_db.hasRows(u"select templatename from patemplate where templatename=?"_s, {n}))
        throw PaRefused{kPaRecordExists};
    m_db.exec(u"insert into patemplate (templatename) values (?)"_s, {n});
    TableChanges::announceAfterCommit(m_db, {u"patemplate"_s});
}

void PaTemplates::rename(const QString &oldName, const QString &newName)
{
    const QString n = required(newName);
    // Leaving here matters: the duplicate check below would find the template itself and refuse an
    // unchanged name.
    if (n == oldName)
        return;
    if (m_db.hasRows(u"select templatename from patemplate where templatename=?"_s, {n}))
        throw PaRefused{kPaRecordExists};
    Transaction tx(m_db);
    // Lines belong to their template by name, so both tables change in one transaction; otherwise
    // the lines would be lost to the renamed template.
    m_db.exec(u"update patemplate set templatename=? where templatename=?"_s, {n, oldName});
    m_db.exec(u"update PaTemplateCont set TemplateName=? where TemplateName=?"_s, {n, oldName});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {u"patemplate"_s, u"PaTemplateCont"_s});
}

void PaTemplates::remove(const QString &name)
{
    // Template and lines go together. Sheets already filled from the template stay, since they are
    // copies in PaCont.
    Transaction tx(m_db);
    m_db.exec(u"delete from patemplate where templatename=?"_s, {name});
    m_db.exec(u"delete from PaTemplateCont where TemplateName=?"_s, {name});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {u"patemplate"_s, u"PaTemplateCont"_s});
}

QList<PaLine> PaTemplates::lines(const QString &name)
{
    return ReadPaLines(m_db,
                       u"select id,TemplateName,kpi_issue,kpi_name,quanzhong from PaTemplateCont "
                       "where TemplateName=? order by id"_s,
                       {name});
}

// The lines are added all together or not at all. The insert gives no weight; setWeight enters it
// line by line. Indicators already in the template are not filtered out, so a repeated one gets a
// second line.
void PaTemplates::addLines(const QString &name, const QList<KpiRow> &kpis)
{
    Transaction tx(m_db);
    for (const KpiRow &k : kpis)
        m_db.exec(u"insert into PaTemplateCont (TemplateName,kpi_issue,kpi_name) values (?,?,?)"_s,
                  {name.trimmed(), k.issue, k.kpiName.trimmed()});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {u"PaTemplateCont"_s});
}

void PaTemplates::setWeight(qint64 lineId, const std::optional<Decimal> &weight)
{
    // A missing weight is allowed and clears the field; weightedScore then leaves the line out.
    refuseNegative(weight);
    m_db.exec(u"update PaTemplateCont set quanzhong=? where id=?"_s, {decimalValue(weight), lineId});
    TableChanges::announceAfterCommit(m_db, {u"PaTemplateCont"_s});
}

void PaTemplates::removeLine(qint64 lineId)
{
    m_db.exec(u"delete from PaTemplateCont where id=?"_s, {lineId});
    TableChanges::announceAfterCommit(m_db, {u"PaTemplateCont"_s});
}

Decimal PaTemplates::weightSum(const QString &name)
{
    // summed here: SQLite would add the exact texts as binary numbers
    Decimal sum;
    for (const PaLine &l : lines(name))
        if (l.weight)
            sum += *l.weight;
    return sum;
}

// ---- grading

namespace PaGrading {

// Divides the sum of score times weight by the sum of weights, so the weights need not add up to
// 100. Scores 80 and 90 with weights 3 and 1 give 240 + 90 = 330, divided by 4, which is 82.5.
std::optional<Decimal> weightedScore(const QList<PaLine> &sheet)
{
    Decimal weights;
    Decimal weighted;
    for (const PaLine &l : sheet) {
        if (!l.weight || l.weight->isZero())
            continue;
        weights += *l.weight;
        // A line not yet scored counts as 0 while its weight stays in the divisor: weights 60 and
        // 40 with scores 80 and none give 4800 / 100 = 48.
        weighted += l.score.value_or(Decimal()) * *l.weight;
    }
    // Prevents a division by zero. A sheet without weights has no score at all, which is not the
    // same as a score of 0.
    if (weights.sign() <= 0)
        return std::nullopt;
    return weighted.dividedBy(weights, 2);
}

// Both bounds belong to the level, so neighbours may share one. With B from 60 to 80 and A from 80
// to 100, a score of 80 fits both, and A wins through its higher low. A score in a gap, such as
// 79.5 between 60 to 79 and 80 to 100, gives an empty name.
QString levelFor(const Decimal &score, const QList<PaLevelRow> &levels)
{
    const PaLevelRow *best = nullptr;
    for (const PaLevelRow &l : levels) {
        if (!l.low || !l.high || score < *l.low || score > *l.high)
            continue;
        // With equal low bounds the name that sorts first wins, so the result does not depend on
        // the order of the list.
        if (!best || *l.low > *best->low || (*l.low == *best->low && l.levelName < best->levelName))
            best = &l;
    }
    return best ? best->levelName : QString();
}

}  // namespace PaGrading

// ---- scoring

PaScoring::PaScoring(Database &db, const QString &accountCode)
    : m_db(db), m_accountCode(AccountTables::checked(accountCode).text()),
      m_personTable(AccountTables::sharedTable(u"person"_s, AccountTables::checked(accountCode)))
{
}

// Returns the text only; the caller runs it. The table name is part of the text because a name
// cannot be bound as a value, which is why the constructor passes the account code through
// AccountTables::checked.
QString PaScoring::listSql(bool leaveOutHidden) const
{
    return u"select * from %1 where (ispaperson='是')%2 order by emp_no"_s.arg(
        m_personTable, leaveOutHidden ? u" and (invisible=0)"_s : QString());
}

QStringList PaScoring::positions(const QString &deptNo, bool leaveOutHidden)
{
    // Grouping lists each position once, however many persons hold it.
    QSqlQuery q = m_db.query(u"select zw_name from %1 where (cz=0)%2 and (dept_no=?) group by zw_name order by zw_name"_s
                                 .arg(m_personTable, leaveOutHidden ? u" and (invisible=0)"_s : QString()),
                             {deptNo});
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

QStringList PaScoring::appraiseeLines(const QString &deptNo, const std::optional<QString> &position,
                                      bool leaveOutHidden)
{
    // The position narrows the list only within a department; with an empty deptNo it is ignored.
    // No position means all of them, while a position that is set but empty is compared as an
    // empty text.
    QString where = u" where (cz=0)"_s;
    QVariantList params;
    if (!deptNo.isEmpty()) {
        where = u" where (dept_no=?) and (cz=0)"_s;
        // Values are added in the order of their placeholders: department first, then position.
        // The condition on invisible has no placeholder, so it can be appended later without
        // disturbing them.
        params << deptNo;
        if (position) {
            where = u" where (dept_no=?) and (zw_name=?) and (cz=0)"_s;
            params << *position;
        }
    }
    if (leaveOutHidden)
        where += u" and (invisible=0)"_s;
    QSqlQuery q = m_db.query(u"select emp_no,emp_name,zw_name from %1%2 order by emp_no"_s.arg(m_personTable, where),
                             params);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed() + u' ' + q.value(1).toString().trimmed() + u' '
                   + q.value(2).toString().trimmed();
    return out;
}

QString PaScoring::empNoOfLine(const QString &line)
{
    // Reverses appraiseeLines, which puts the number first: "0012 name position" gives "0012".
    // This relies on numbers without a blank inside. A line without any blank is returned whole.
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? line : line.left(blank);
}

void PaScoring::mark(const QString &empNo)
{
    Transaction tx(m_db);
    // The lock is taken inside the transaction and ahead of the update, so the flag is written
    // only after the person is locked.
    PersonLock::Take(m_db, AcctCode(m_accountCode), {empNo});
    // If no row has this number with cz=0, nothing changes and no error is raised.
    m_db.exec(u"update %1 set IsPaPerson='是' where (emp_no=?) and (cz=0)"_s.arg(m_personTable), {empNo});
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    tx.commit();
}

void PaScoring::unmark(qint64 personIssue)
{
    Transaction tx(m_db);
    // The person is given by row key here, hence TakeRows. The update has no condition on cz, so
    // the mark can be removed from rows that mark() would not touch.
    PersonLock::TakeRows(m_db, AcctCode(m_accountCode), {personIssue});
    m_db.exec(u"update %1 set ispaperson='否' where issue=?"_s.arg(m_personTable), {personIssue});
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    tx.commit();
}

QList<PaLine> PaScoring::sheet(const QString &empNo)
{
    return ReadPaLines(m_db,
                       u"select id,TemplateName,kpi_issue,kpi_name,quanzhong,score from PaCont "
                       "where emp_no=? order by id"_s,
                       {empNo});
}

// Copies the template's lines with their weights and without scores. The sheet is independent
// afterwards: later changes to the template do not reach it. Existing lines are neither removed
// nor compared, so applying a template twice gives its lines twice.
void PaScoring::applyTemplate(const QString &empNo, const QString &empName, const QString &templateName)
{
    // the person's number and name travel as values, never in the text
    m_db.exec(u"insert into PaCont (emp_no,emp_name,TemplateName,kpi_issue,kpi_name,quanzhong) "
              "select ?,?,TemplateName,kpi_issue,kpi_name,quanzhong from PaTemplateCont "
              "where TemplateName=? order by id"_s,
              {empNo, empName, templateName});
    TableChanges::announceAfterCommit(m_db, {u"PaCont"_s});
}

void PaScoring::setScore(qint64 lineId, const std::optional<Decimal> &score)
{
    // Zero is a valid score, and a missing one clears the field.
    refuseNegative(score);
    m_db.exec(u"update PaCont set score=? where id=?"_s, {decimalValue(score), lineId});
    TableChanges::announceAfterCommit(m_db, {u"PaCont"_s});
}

// A plain total that ignores the weights: 80 and 90 give 170, whatever each line weighs. Lines
// without a score add nothing. For the averaged result see PaGrading::weightedScore.
Decimal PaScoring::scoreSum(const QString &empNo)
{
    Decimal sum;
    for (const PaLine &l : sheet(empNo))
        if (l.score)
            sum += *l.score;
    return sum;
}

void PaScoring::updateScore(const QString &empNo, qint64 personIssue)
{
    // The work is done by the procedure, not by PaGrading. It takes the account code as filename
    // and the person both by number and by row key, so the two have to name the same person.
    executeProcedure(m_db, u"exec At_UpdatePaScore :filename,:emp_no,:issue"_s, {m_accountCode, empNo, personIssue});
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}
