/*
 * Reads the column catalogue and the pay items by queries on DMSYS's shared objects, and
 * translates between tags and their Chinese captions without the database. Captioning a dataset
 * walks ADOQuery2; the other readings open ADOQuery1, and pinyin goes through ADOCommand1. A call
 * therefore replaces whatever its shared object held, so a caller must finish with those rows
 * first. New column codes start from the pinyin initials and are then tried against the catalogue
 * until one is free.
 */
#include "core/catalogue.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/querydataset.h"
#include "database/dialect.h"

namespace {

QString dbstru()
{
    return AccountTables::sharedTable(QStringLiteral("dbstru"));
}

QString payitems()
{
    return AccountTables::bookTable(QStringLiteral("payitems"));
}

// Runs on ADOQuery1, so it must not be called while a loop is still walking that query's rows.
// Duplicates and blank values stay in the list.
QStringList trimmedColumn(const QString &sql, const QVariantList &params, const QString &field)
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(sql, params);
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(field).toString().trimmed();
    return out;
}

// With field "xm", both "XM" and "[XM]" match, but "XM~1" does not.
bool sameColumn(const QString &tbfield, const QString &field)
{
    return tbfield.compare(field, Qt::CaseInsensitive) == 0 ||
           tbfield.compare(u'[' + field + u']', Qt::CaseInsensitive) == 0;
}

// The bracketed form is tested without its closing bracket, so field "XM" also matches "[XM~1]".
bool columnStartsWith(const QString &tbfield, const QString &field)
{
    return tbfield.startsWith(field, Qt::CaseInsensitive) || tbfield.startsWith(u'[' + field, Qt::CaseInsensitive);
}

void applyCaptions(QueryDataSet &dataSet, const QString &tableName, bool byPrefix)
{
    SharedQuery &q = DMSYS->ADOQuery2;
    q.open(QStringLiteral("select tbfield,ctitle from %1 where tbname=:tbname").arg(dbstru()), {tableName});
    // The catalogue rows are fetched once and walked again from first() for each field, which
    // saves a query per column.
    for (int c = 0; c < dataSet.fieldCount(); ++c) {
        const QString name = dataSet.fields().at(c).name.trimmed();
        for (q.first(); !q.eof(); q.next()) {
            const QString tbfield = q.fieldByName(QStringLiteral("tbfield")).toString().trimmed();
            if (byPrefix ? columnStartsWith(tbfield, name) : sameColumn(tbfield, name)) {
                dataSet.setDisplayLabel(c, q.fieldByName(QStringLiteral("ctitle")).toString());
                // The first matching row decides; without the break a later match would overwrite
                // its caption.
                break;
            }
        }
    }
}

QStringList titlesOfTag(const char *tag)
{
    // Both markers are called :t, yet the values go in by position: the first is the table name
    // "person", the second the tag.
    return trimmedColumn(QStringLiteral("select ctitle from %1 where (tbname=:t) and (tag=:t) and (dispfld=1) order by dispord")
                             .arg(dbstru()),
                         {QStringLiteral("person"), QString::fromLatin1(tag)}, QStringLiteral("ctitle"));
}

}  // namespace

void ApplyFieldCaptions(QueryDataSet &dataSet, const QString &tableName)
{
    applyCaptions(dataSet, tableName, false);
}

void ApplyFieldCaptionsByPrefix(QueryDataSet &dataSet, const QString &tableName)
{
    applyCaptions(dataSet, tableName, true);
}

QString FieldNameOfCaption(const QString &caption, const QString &tableName)
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select tbfield from %1 where (tbname=:t) and (ctitle=:c)").arg(dbstru()), {tableName, caption});
    // A stored name keeps its brackets here, so a caller comparing it with a dataset's field name
    // must allow for them.
    return q.eof() ? QString() : q.fieldByName(QStringLiteral("tbfield")).toString().trimmed();
}

QStringList ListPersonColumnTitles()
{
    return trimmedColumn(QStringLiteral("select ctitle from %1 where (tbname=:t) and ((tag=:t) OR (tag=:USERDEF)) "
                                        "and (dispfld=1) order by dispord")
                             .arg(dbstru()),
                         {QStringLiteral("person"), QStringLiteral("person"), QStringLiteral("USERDEF")},
                         QStringLiteral("ctitle"));
}

QStringList ListAttendColumnTitles()
{
    return titlesOfTag("attend");
}

QStringList ListDormColumnTitles()
{
    return titlesOfTag("dorm");
}

QStringList ListPayItemNames(const QString &payAccount)
{
    return trimmedColumn(QStringLiteral("select gzname from %1 where accname=:a order by item_no").arg(payitems()),
                         {payAccount}, QStringLiteral("gzname"));
}

void LoadInputPayItems(const QString &payAccount)
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select gzno,gzname from %1 where (accname=:a) and (prmode=:p) order by item_no").arg(payitems()),
           {payAccount, QStringLiteral("录入项")});
    // The two lists are filled in step: the same index in both means the same item. Unlike the
    // names from ListPayItemNames, these texts are not trimmed.
    InputPayItemNos.clear();
    InputPayItemNames.clear();
    for (q.first(); !q.eof(); q.next()) {
        InputPayItemNos << q.fieldByName(QStringLiteral("gzno")).toString();
        InputPayItemNames << q.fieldByName(QStringLiteral("gzname")).toString();
    }
}

QString GetPinyinInitials(const QString &text)
{
    ProcCommand &cmd = DMSYS->ADOCommand1;
    cmd.setCommandText(QStringLiteral("EXEC At_Getpy :str,:pystr output"));
    // One value for two markers: :pystr is the output, read back by name after execute().
    cmd.setParameters({text.trimmed()});
    cmd.execute();
    return cmd.output(QStringLiteral("pystr")).toString();
}

// Nothing is reserved here: the code is free only at the time of the query, so until its row is
// stored a second call with the same caption returns the same code.
QString MakeFieldCode(const QString &caption)
{
    QString code = GetPinyinInitials(caption).toUpper();
    // The stored form picks the value to compare: a name beginning with "[" is held against
    // "[XM]", any other against "XM".
    const QString sql = QStringLiteral("select tbfield from %1 where (tbname=:T) and "
                                       "(tbfield=case when substr(tbfield,1,1)='[' then :a else :b end)")
                            .arg(dbstru());
    SharedQuery &q = DMSYS->ADOQuery1;
    for (;;) {
        q.open(sql, {QStringLiteral("person"), u'[' + code + u']', code});
        if (q.eof())
            return code;
        const QString taken = q.fieldByName(QStringLiteral("tbfield")).toString().trimmed();
        const qsizetype tilde = taken.indexOf(u'~');
        // First clash: "XM" is taken, so "XM~1" is tried next.
        if (tilde < 0) {
            code += QStringLiteral("~1");
            continue;
        }
        // The number runs from the tilde to the closing bracket, or to the end when there is none.
        // For "[XM~1]" the tilde is at 3 and the bracket at 5, which gives "1" and so n = 2.
        qsizetype end = taken.indexOf(u']', tilde);
        if (end < 0)
            end = taken.size();
        const int n = taken.mid(tilde + 1, end - tilde - 1).toInt() + 1;
        // The old suffix is cut before the new one is added, so "XM~1" becomes "XM~2" and not
        // "XM~1~2".
        const qsizetype own = code.indexOf(u'~');
        code = (own < 0 ? code : code.left(own)) + u'~' + QString::number(n);
    }
}

// Tags are compared exactly, in capitals: "person" gives "".
QString TagToGroupCaption(const QString &tag)
{
    if (tag == QLatin1String("PERSON") || tag == QLatin1String("USERDEF"))
        return QStringLiteral("1人事项目");
    if (tag == QLatin1String("DORM"))
        return QStringLiteral("2宿舍项目");
    if (tag == QLatin1String("ATTEND"))
        return QStringLiteral("3考勤项目");
    if (tag == QLatin1String("SALARY") || tag == QLatin1String("SYS_SAL"))
        return QStringLiteral("4工资项目");
    return QString();
}

QString TagToItemKind(const QString &tag)
{
    if (tag == QLatin1String("PERSON") || tag == QLatin1String("USERDEF"))
        return QStringLiteral("人事项目");
    if (tag == QLatin1String("ATTEND"))
        return QStringLiteral("考勤项目");
    if (tag == QLatin1String("SALARY") || tag == QLatin1String("SYS_SAL"))
        return QStringLiteral("工资项目");
    return QString();
}

// Not a full inverse of TagToGroupCaption: USERDEF comes back as PERSON and SYS_SAL as SALARY, so
// a tag must not be stored again after a round trip through its caption.
QString GroupCaptionToTag(const QString &caption)
{
    if (caption == QStringLiteral("1人事项目"))
        return QStringLiteral("PERSON");
    if (caption == QStringLiteral("2宿舍项目"))
        return QStringLiteral("DORM");
    if (caption == QStringLiteral("3考勤项目"))
        return QStringLiteral("ATTEND");
    if (caption == QStringLiteral("4工资项目"))
        return QStringLiteral("SALARY");
    return QString();
}
