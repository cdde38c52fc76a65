/*
 * Stores named sets of 31 day texts in teamtable and reads them back. Saving checks the name and
 * every text first, then updates the row of that name or inserts one inside a transaction. Saving
 * and loading take their column list from the same helper, so value k belongs to day k in both.
 * Saving and removing announce the table once the write is done.
 */
#include "scheduling/scheduletemplates.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/texthelpers.h"
#include "scheduling/schedulemonth.h"

#include <QSqlQuery>

namespace {

const QString kTemplateTable = QStringLiteral("teamtable");

QString dayColumn(int day)
{
    return QStringLiteral("d%1").arg(day);
}

// The order is part of the contract: save binds its values and load reads its results by position
// in this list.
QStringList dayColumns()
{
    QStringList out;
    for (int d = 1; d <= ScheduleTemplates::kDays; ++d)
        out << dayColumn(d);
    return out;
}

// Characters as the database counts them for the column's length (a
// character outside the BMP is one, not two).
qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

// Blankness is judged on the trimmed name but length on the name as given, since its blanks belong
// to the key: "ab" followed by nine blanks counts 11 and is refused.
void checkName(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw TemplateRefused(QStringLiteral("班次表名称不能为空!"));
    if (characterCount(name) > ScheduleTemplates::kMaxNameChars)
        throw TemplateRefused(QStringLiteral("班次表名称最多%1个字符!").arg(ScheduleTemplates::kMaxNameChars));
}

}  // namespace

QList<ScheduleTemplateInfo> ScheduleTemplates::list() const
{
    QSqlQuery q = m_db.query(QStringLiteral("select teamname,modified from teamtable order by teamname"));
    QList<ScheduleTemplateInfo> out;
    while (nextRow(q))
        out << ScheduleTemplateInfo{q.value(0).toString(), Dialect::dateFromDb(q.value(1))};
    return out;
}

bool ScheduleTemplates::exists(const QString &name) const
{
    return m_db.hasRows(QStringLiteral("select teamname from teamtable where teamname=?"), {name});
}

void ScheduleTemplates::save(const QString &name, const QStringList &days, const QDate &modified)
{
    checkName(name);
    QVariantList dayValues;
    // Runs over all 31 days whatever the list's length, so the number of bound values always
    // matches the columns.
    for (int d = 0; d < kDays; ++d) {
        const QString text = d < days.size() ? days.at(d).trimmed() : QString();
        // the column is as wide as a cell: SQLite would keep a longer text
        // that PostgreSQL refuses
        if (characterCount(text) > Schedule::kMaxCellChars)
            throw TemplateRefused(QStringLiteral("第%1天的班次超过%2个字符!").arg(d + 1).arg(Schedule::kMaxCellChars));
        dayValues << text;
    }
    const QVariant date = Dialect::dateToDb(m_db.kind(), modified);

    Transaction tx(m_db);
    if (exists(name)) {
        // The marks stand in binding order: the date, the 31 days, and last the name of the where
        // clause.
        QStringList sets{QStringLiteral("modified=?")};
        for (const QString &column : dayColumns())
            sets << column + QStringLiteral("=?");
        m_db.exec(QStringLiteral("update teamtable set %1 where teamname=?").arg(sets.join(u',')),
                  QVariantList{date} + dayValues + QVariantList{name});
    } else {
        QStringList marks;
        // 33 marks: name, date and 31 days.
        for (int i = 0; i < kDays + 2; ++i)
            marks << QStringLiteral("?");
        m_db.exec(QStringLiteral("insert into teamtable (teamname,modified,%1) values (%2)")
                      .arg(dayColumns().join(u','), marks.join(u',')),
                  QVariantList{name, date} + dayValues);
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {kTemplateTable});
}

std::optional<QStringList> ScheduleTemplates::load(const QString &name) const
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from teamtable where teamname=?").arg(dayColumns().join(u',')),
                             {name});
    if (!nextRow(q))
        return std::nullopt;
    QStringList days;
    for (int d = 0; d < kDays; ++d) {
        const QVariant v = q.value(d);
        days << (v.isNull() ? QString() : v.toString().trimmed());
    }
    return days;
}

// A name that is not stored deletes nothing, and the table is announced all the same.
void ScheduleTemplates::remove(const QString &name)
{
    m_db.exec(QStringLiteral("delete from teamtable where teamname=?"), {name});
    TableChanges::announceAfterCommit(m_db, {kTemplateTable});
}

// An invalid date prints as an empty text, so such a line ends with the five blanks.
QString TemplateLine(const ScheduleTemplateInfo &info)
{
    return PadRight(info.name, 10) + QStringLiteral("     ") + info.modified.toString(Qt::ISODate);
}
