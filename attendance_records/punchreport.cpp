/*
 * Turns stored punches into one report line per person and day, and lays those lines out for
 * print. A run goes through Persons for the numbers, Collect for the lines and Build or Layout for
 * the pages. Collect hands the procedure a table name and reads back what was put under it, so
 * that name ties the steps together: NewReportTableName makes it, and creating, appending and
 * reading check it again before it enters SQL text. PersonDayLines and AppendDayLines compute and
 * store the lines of a single person.
 */
#include "attendance_records/punchreport.h"

#include "attendance_records/datedreport.h"
#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "platform/report/reportfonts.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>

namespace PunchReport {

namespace {

// Chosen numbers go into the persons query in slices, so a long choice
// stays under the databases' limits on bound values.
constexpr int kChosenSlice = 400;

// IsReportTableName spells this prefix out again in its pattern. Change both together, or
// CreateReportTable refuses every new name.
const QString kTablePrefix = QStringLiteral("qrygather_");

QString gatherTable(const AcctCode &code)
{
    return AccountTables::bookTable(QStringLiteral("gatherrec"), code);
}

QString personTable(const AcctCode &code)
{
    return AccountTables::sharedTable(QStringLiteral("person"), code);
}

// A table name cannot be bound as a value and has to be pasted into the statement, so the check
// comes before the SQL text is complete. The drop in ReportTableGuard needs no check of its own:
// its name has already passed through CreateReportTable.
QString checkedReportTable(const QString &name)
{
    if (!IsReportTableName(name))
        throw DbError(QStringLiteral("报表临时表名称错误: %1").arg(name));
    return name;
}

// "HH:MM" of a punch: its att_time as stored, else the time of attdatetime.
QString punchTime(const QVariant &attTime, const QVariant &attDateTime)
{
    // The stored text wins whenever it is not blank and is returned as it stands, without a look
    // at its format.
    const QString t = attTime.toString().trimmed();
    if (!t.isEmpty())
        return t;
    const QDateTime dt = Dialect::dateTimeFromDb(attDateTime);
    return dt.isValid() ? dt.time().toString(QStringLiteral("HH:mm")) : QString();
}

struct PersonData {
    QString name, deptNo, deptment, cardNo;
};

// Ordering by cz puts a live row (0) before a leaver's (1) when a number has both. With no person
// row at all the newest live punch supplies the four values, and with no such punch either they
// stay empty.
PersonData personData(Database &db, const AcctCode &code, const QString &empNo)
{
    QSqlQuery q = db.query(QStringLiteral("select emp_name,dept_no,deptment,card_no from %1 where (emp_no=:emp_no) "
                                          "order by cz limit 1")
                               .arg(personTable(code)),
                           {empNo});
    if (!nextRow(q)) {
        // the record is gone: the punches keep what was copied at entry
        q = db.query(QStringLiteral("select emp_name,dept_no,deptment,card_no from %1 where (cz=0) and (emp_no=:emp_no) "
                                    "order by attdatetime desc,issue desc limit 1")
                         .arg(gatherTable(code)),
                     {empNo});
        if (!nextRow(q))
            return {};
    }
    // Both queries select the same four columns in the same order, so this line reads whichever of
    // them found a row.
    return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
            q.value(3).toString().trimmed()};
}

// Drops the report table when the run leaves, however it leaves.
class ReportTableGuard {
public:
    // The table is created in the constructor's body: if that throws, no guard exists and the
    // destructor does not try to drop a table that was never made.
    ReportTableGuard(Database &db, const QString &name) : m_db(db), m_name(name) { CreateReportTable(db, name); }
    ~ReportTableGuard()
    {
        // A destructor may run while another error is on its way up. A DbError leaving it would
        // end the program, so it stops here.
        try {
            m_db.exec(QStringLiteral("drop table %1").arg(m_name));
        } catch (const DbError &) {
            // the connection is gone: so is its temporary table
        }
    }
    // A copy would drop the same table a second time.
    ReportTableGuard(const ReportTableGuard &) = delete;
    ReportTableGuard &operator=(const ReportTableGuard &) = delete;

private:
    Database &m_db;
    QString m_name;
};

}  // namespace

QString WeekdayText(const QDate &day)
{
    // Qt counts Monday as 1 and Sunday as 7, so the list starts with Monday and the index is one
    // less: Sunday gives 7 - 1 = 6, the last name.
    static const QStringList names = {
        QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"), QStringLiteral("星期四"),
        QStringLiteral("星期五"), QStringLiteral("星期六"), QStringLiteral("星期日"),
    };
    return day.isValid() ? names.at(day.dayOfWeek() - 1) : QString();
}

QStringList Persons(Database &db, const AcctCode &code, const Request &request)
{
    // Equal dates pass and ask for a single day. The order is checked just when both dates are
    // valid.
    if (request.from.isValid() && request.to.isValid() && request.from > request.to)
        throw Refused(DatesOutOfOrderText);
    const QVariant fd = Dialect::dateToDb(db.kind(), request.from);
    const QVariant td = Dialect::dateToDb(db.kind(), request.to);
    const QString base = QStringLiteral("select distinct emp_no from %1 where (cz=0)").arg(gatherTable(code));
    const QString range = QStringLiteral(" and (att_date between :fd and :td)");

    // Values are handed over in the order their placeholders stand in the text: the number or
    // department before the two dates, but the dates first for a choice of persons, where the
    // range precedes the alternatives.
    auto run = [&db](const QString &sql, const QVariantList &params) {
        QStringList out;
        QSqlQuery q = db.query(sql, params);
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    };

    QStringList found;
    switch (request.scope) {
    case Scope::Person:
        found = run(base + QStringLiteral(" and (emp_no=:emp_no)") + range, {request.empNo.trimmed(), fd, td});
        break;
    case Scope::Department:
        found = run(base + QStringLiteral(" and (dept_no=:dept_no)") + range, {request.deptNo.trimmed(), fd, td});
        break;
    case Scope::Company:
        found = run(base + range, {fd, td});
        break;
    case Scope::Chosen: {
        QStringList chosen;
        // Numbers are trimmed and repeats dropped before slicing. Blank entries are dropped too,
        // so a choice of nothing but blanks is refused like an empty one.
        for (const QString &no : request.chosen)
            if (!no.trimmed().isEmpty() && !chosen.contains(no.trimmed()))
                chosen << no.trimmed();
        if (chosen.isEmpty())
            throw Refused(NoChosenPersonsText);
        // With 900 numbers this runs three queries, for 400, 400 and 100 of them; mid() cuts the
        // last slice at the end of the list. A statement binds at most 402 values, the slice and
        // the two dates.
        for (qsizetype at = 0; at < chosen.size(); at += kChosenSlice) {
            const QStringList slice = chosen.mid(at, kChosenSlice);
            QStringList alternatives;
            QVariantList params{fd, td};
            for (const QString &no : slice) {
                alternatives << QStringLiteral("emp_no=?");
                params << no;
            }
            found += run(base + range + QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + u')',
                         params);
        }
        break;
    }
    }
    // The queries carry no order of their own and the slices are simply joined, so the order is
    // made here for all scopes alike. std::unique removes neighbours alone and therefore needs the
    // sort before it.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

QList<DayLine> PersonDayLines(Database &db, const AcctCode &code, const QString &empNo, const QDate &from,
                              const QDate &to)
{
    QSqlQuery q = db.query(QStringLiteral("select att_date,att_time,attdatetime from %1 where (cz=0) and (emp_no=:emp_no) "
                                          "and (att_date between :fd and :td)")
                               .arg(gatherTable(code)),
                           {empNo, Dialect::dateToDb(db.kind(), from), Dialect::dateToDb(db.kind(), to)});
    // The query returns punches in no set order. The map keeps its days ascending, which gives the
    // lines their date order.
    QMap<QDate, QStringList> days;
    while (nextRow(q)) {
        const QDate day = Dialect::dateFromDb(q.value(0));
        const QString time = punchTime(q.value(1), q.value(2));
        // A punch without a readable day or time is left out; a day holding nothing else gets no
        // line.
        if (day.isValid() && !time.isEmpty())
            days[day] << time;
    }
    // Without a punch to show, the person lookup is spared.
    if (days.isEmpty())
        return {};
    const PersonData person = personData(db, code, empNo);
    QList<DayLine> lines;
    for (auto it = days.begin(); it != days.end(); ++it) {
        // Punches read as 17:31, 08:02 and 12:00 become "08:02 12:00 17:31". Equal times are kept,
        // so two punches in one minute print twice.
        QStringList times = it.value();
        std::sort(times.begin(), times.end());  // "HH:MM" sorts as time
        lines << DayLine{empNo, person.name, person.deptNo, person.deptment, person.cardNo,
                         times.join(u' '), it.key(), WeekdayText(it.key())};
    }
    return lines;
}

// The milliseconds tell runs apart and the serial tells apart names made within the same
// millisecond; it is atomic so that threads do not draw the same number. The digits and the
// underscore between them stay well below the 40 characters the pattern allows.
QString NewReportTableName()
{
    static std::atomic<int> serial{0};
    return kTablePrefix + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'_' + QString::number(++serial);
}

bool IsReportTableName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^qrygather_[0-9_]{1,40}$"));
    return pattern.match(name).hasMatch();
}

void CreateReportTable(Database &db, const QString &name)
{
    db.exec(QStringLiteral("create temporary table %1 (emp_no text,emp_name text,dept_no text,deptment text,"
                           "card_no text,gathers text,att_date date,att_week text)")
                .arg(checkedReportTable(name)));
}

void AppendDayLines(Database &db, const QString &table, const QList<DayLine> &lines)
{
    // The name is checked while the statement is built, so a wrong one throws even when there are
    // no lines to append.
    const QString sql = QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,card_no,gathers,att_date,att_week) "
                                       "values (?,?,?,?,?,?,?,?)")
                            .arg(checkedReportTable(table));
    // The values follow the column list above by position, and each line is an insert of its own:
    // a failure midway leaves the loop with the earlier inserts already executed.
    for (const DayLine &l : lines)
        db.exec(sql, {l.empNo, l.empName, l.deptNo, l.deptment, l.cardNo, l.gathers, Dialect::dateToDb(db.kind(), l.day),
                      l.week});
}

QList<DayLine> ReadReportTable(Database &db, const QString &table)
{
    // DayLine is filled by position below, so the select list has to keep the order of its
    // members.
    QSqlQuery q = db.query(QStringLiteral("select emp_no,emp_name,dept_no,deptment,card_no,gathers,att_date,att_week "
                                          "from %1 order by dept_no,emp_no,att_date")
                               .arg(checkedReportTable(table)));
    QList<DayLine> out;
    while (nextRow(q))
        out << DayLine{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString(), Dialect::dateFromDb(q.value(6)),
                       q.value(7).toString()};
    return out;
}

QList<DayLine> Collect(Database &db, const AcctCode &code, const QStringList &persons, const QDate &from,
                       const QDate &to)
{
    const QString table = NewReportTableName();
    // The guard stands before the first procedure call, so an error for any person still drops the
    // table on the way out.
    ReportTableGuard guard(db, table);
    for (const QString &empNo : persons)
        executeProcedure(db, QStringLiteral("execute At_QryGather_web :filename,:emp_no,:fd,:td,:myfile"),
                         {code.text(), empNo, from, to, table});
    // The lines are copied into the result, and the reading query is closed, before the guard goes
    // out of scope and drops the table.
    return ReadReportTable(db, table);
}

// ---------------------------------------------------------------- report ---

namespace {

const QString kDeptField = QStringLiteral("dept");  // "code name" of the group header

// A caption and the number of day lines of the band's scope, in the lines' font.
Report::Band countBand(Report::BandKind kind, const QString &caption, const Report::GridReportOptions &options)
{
    // The band is 2 mm higher than its text, 1 mm above and 1 mm below. The number starts 1 mm
    // after the caption: a caption 30 mm wide puts it at 1.3 + 30 + 1 = 32.3 mm, with room for
    // seven digits.
    const auto &font = options.fieldFont;
    const double h = Report::Fonts::heightMm(font);
    const double w = Report::Fonts::widthMm(font, caption);
    Report::Band b{kind, 1 + h + 1, {}};
    b.items << Report::Item::label(QRectF(1.3, 1, w, h), caption, font);
    b.items << Report::Item::count(QRectF(1.3 + w + 1, 1, Report::Fonts::widthMm(font, QStringLiteral("0000000")), h),
                                   font, Qt::AlignLeft);
    return b;
}

}  // namespace

Report::GridReport Build(const QList<DayLine> &lines, const QDate &from, const QDate &to, bool pagePerPerson)
{
    // The rows added below follow this order, and the printed columns take the first seven by
    // index. The last two are not printed as columns: dept_no serves the sorting and the joined
    // text the grouping.
    const QStringList fields = {QStringLiteral("emp_no"),  QStringLiteral("emp_name"), QStringLiteral("card_no"),
                                QStringLiteral("att_date"), QStringLiteral("att_week"), QStringLiteral("gathers"),
                                QStringLiteral("remark"),   QStringLiteral("dept_no"),  kDeptField};
    auto source = std::make_shared<Report::TableSource>(fields, QList<QVariantList>());
    for (const DayLine &l : lines)
        source->addRow({l.empNo, l.empName, l.cardNo, l.day, l.week, l.gathers, QString(), l.deptNo,
                        (l.deptNo + u' ' + l.deptment).trimmed()});

    using Report::ColumnKind;
    Report::GridReportInput in;
    in.columns = {
        {fields[0], 20, QStringLiteral("员工工号"), QString(), false, ColumnKind::Text},
        {fields[1], 18, QStringLiteral("员工姓名"), QString(), false, ColumnKind::Text},
        {fields[2], 20, QStringLiteral("卡号"), QString(), false, ColumnKind::Text},
        {fields[3], 19, QStringLiteral("日期"), QString(), false, ColumnKind::Date},
        {fields[4], 13, QStringLiteral("星期"), QString(), false, ColumnKind::Text},
        {fields[5], 63, QStringLiteral("刷卡记录"), QString(), false, ColumnKind::Text},
        {fields[6], 20, QStringLiteral("备注"), QString(), false, ColumnKind::Text},
    };
    in.rows = source;
    // The department group asked for here is the one taken by d.groups.first() further down, which
    // needs a non-empty list.
    in.options.needGroup = true;
    in.options.groupField = kDeptField;
    in.options.groupCaption = QStringLiteral("部门: ");
    in.options.groupShiftYMm = 1;
    Report::GridReport report = BuildDatedReport(in, Title, from, to);
    // by department code, then in the lines' own order (number, date)
    report.rows = std::make_shared<Report::OrderedSource>(source, QStringLiteral("dept_no"));
    // This is a reference, so the changes below go into the report that is returned.
    Report::Definition &d = report.definition;

    // the department's header (its code and name over the column heads) and
    // its count of day lines; the count of all in the summary
    Report::Group &dept = d.groups.first();
    dept.footer = countBand(Report::BandKind::GroupFooter, QStringLiteral("本部门记录数: "), in.options);
    d.summary = countBand(Report::BandKind::Summary, QStringLiteral("共有记录数: "), in.options);
    if (pagePerPerson) {
        // every person on pages of their own, each page under the department
        // header; the department group keeps only its count
        Report::Group person;
        person.field = QStringLiteral("emp_no");
        person.newPage = true;
        person.reprintHeaderOnNewPage = true;
        // The person group takes over the department's header first, as the next step replaces
        // that header with an empty band of height 0.
        person.header = dept.header;
        dept.header = Report::Band{Report::BandKind::GroupHeader, 0, {}};
        dept.newPage = true;
        dept.reprintHeaderOnNewPage = false;
        // Appended second, the person group lies inside the department group. Appending can move
        // the list's elements and leave the reference dept dangling, so the changes to dept are
        // all made before it.
        d.groups << person;
    } else {
        dept.newPage = false;
    }
    return report;
}

Report::Document Layout(const QList<DayLine> &lines, const QDate &from, const QDate &to, bool pagePerPerson)
{
    // The report is held in a local because the layout reads through its rows, which have to live
    // until the call returns.
    const Report::GridReport r = Build(lines, from, to, pagePerPerson);
    return Report::layout(r.definition, *r.rows);
}

}  // namespace PunchReport
