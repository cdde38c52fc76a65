/*
 * Reads, writes and clears the fingerprint template columns of one person row, and checks the text
 * of template files. The reads select by issue, and those that fetch templates add the
 * hidden-person condition. store, clear and clearAll all go through setColumns, which demands a
 * registration number and does lock and update in one transaction. column() turns a finger number
 * into a column name and throws for a bad one, so no SQL is built from it. fromFile checks and
 * returns text without storing it.
 */
#include "personnel/fingertemplates.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "kernel/gbk.h"
#include "personnel/personrecord.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace FingerTemplates {

namespace {

// Judges the Person handed in and does not read the row again. A number of blanks alone counts as
// none.
void requireNumber(const Person &p)
{
    if (p.fingerNo.trimmed().isEmpty())
        throw DbError(u"该员工没有考勤登记号，不能登记指纹!"_s);
}

// Writes one value to every listed column; a null QVariant clears them. For fingers 0 and 1 the
// statement reads "set ZKFinger0=?,ZKFinger1=? where issue=?", so the value is bound twice and the
// issue last.
void setColumns(Database &db, const Person &p, const QStringList &columns, const QVariant &value)
{
    requireNumber(p);
    const QString table = PersonRecord::tableName();
    QStringList sets;
    QVariantList params;
    for (const QString &c : columns) {
        sets << c + u"=?"_s;
        params << value;
    }
    params << p.issue;
    Transaction tx(db);
    PersonLock::TakeRows(db, AccountTables::current(), {p.issue});
    db.exec(u"update %1 set %2 where issue=?"_s.arg(table, sets.join(u',')), params);
    TableChanges::announceAfterCommit(db, {table});
    tx.commit();
}

}  // namespace

std::optional<Person> person(Database &db, qint64 issue)
{
    // No hidden condition applies here, so a hidden person's row is found as well.
    QSqlQuery q = db.query(u"select finger_no,emp_name from %1 where issue=?"_s.arg(PersonRecord::tableName()),
                           {issue});
    if (!nextRow(q))
        return std::nullopt;
    return Person{issue, q.value(0).toString().trimmed(), q.value(1).toString()};
}

QString column(int finger)
{
    if (finger < 0 || finger >= kFingers)
        throw DbError(u"手指编号错误: %1"_s.arg(finger));
    return u"ZKFinger%1"_s.arg(finger);
}

std::array<bool, kFingers> enrolled(Database &db, const Person &p, PersonScope::Hidden hidden)
{
    std::array<bool, kFingers> out{};
    QStringList cols;
    for (int n = 0; n < kFingers; ++n)
        cols << column(n);
    const SqlPart scope = PersonScope::condition(PersonScope::State::All, hidden);
    QSqlQuery q = db.query(u"select %1 from %2 where issue=? and %3"_s.arg(cols.join(u','), PersonRecord::tableName(),
                                                                         scope.sql),
                           QVariantList{p.issue} + scope.params);
    // Without a row, be it missing or kept out by the hidden rule, all ten stay false, just as for
    // a person with no templates.
    if (nextRow(q))
        for (int n = 0; n < kFingers; ++n)
            out[size_t(n)] = !q.value(n).isNull() && !q.value(n).toString().isEmpty();
    return out;
}

QString templateText(Database &db, const Person &p, int finger, PersonScope::Hidden hidden)
{
    const SqlPart scope = PersonScope::condition(PersonScope::State::All, hidden);
    const QVariant v = db.scalar(u"select %1 from %2 where issue=? and %3"_s.arg(column(finger),
                                                                                PersonRecord::tableName(), scope.sql),
                                 QVariantList{p.issue} + scope.params);
    // NULL and empty text both become a null QString, so the caller has one case to test.
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    return v.toString();
}

void store(Database &db, const Person &p, int finger, const QString &text)
{
    setColumns(db, p, {column(finger)}, text);
}

void clear(Database &db, const Person &p, int finger)
{
    setColumns(db, p, {column(finger)}, QVariant());
}

void clearAll(Database &db, const Person &p)
{
    QStringList cols;
    for (int n = 0; n < kFingers; ++n)
        cols << column(n);
    setColumns(db, p, cols, QVariant());
}

std::optional<QString> fromFile(const QByteArray &content, QString *reason)
{
    const auto fail = [reason](const QString &why) -> std::optional<QString> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const QByteArray t = content.trimmed();
    if (t.isEmpty())
        return fail(u"指纹文件是空的!"_s);
    // Measured after trimming, so surrounding blanks do not count towards the limit.
    if (t.size() > kMaxTemplateBytes)
        return fail(u"指纹文件太大，不是指纹模板!"_s);
    // base64: the alphabet, whole groups of four, padding only at the end
    qsizetype pad = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t.at(i);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                            || c == '/';
        if (c == '=') {
            ++pad;
            continue;
        }
        // Anything but "=" after the first "=" is refused, as in "AB=C", and so is a line break
        // inside the text.
        if (!letter || pad > 0)
            return fail(u"指纹文件格式不对，不是指纹模板!"_s);
    }
    // "ABC=" passes; "AB=" fails on its length of 3, and "A===" on its three pads.
    if (t.size() % 4 != 0 || pad > 2)
        return fail(u"指纹文件格式不对，不是指纹模板!"_s);
    return QString::fromLatin1(t);
}

QByteArray toFile(const QString &text)
{
    return toGbk(text);
}

}  // namespace FingerTemplates
