/*
 * Exports live persons marked as OA users as a GBK comma-separated file with 37 fields per line.
 * personLines reads the rows and lays them out in the order of kFields, csvFile puts the line of
 * headerNames on top and joins all through csvLine, and writeFile saves the result. Titles and
 * values meet by position alone, so kFields and headerNames must change together.
 */
#include "personnel/oaexport.h"

#include "core/personscope.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/gbk.h"
#include "kernel/yesno.h"
#include "platform/spreadsheet/xlsxbook.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace OaExport {

namespace {

// The person column of each field, empty where the field stays empty.
const char *const kFields[37] = {
    "emp_name", "",        "deptment", "sex",      "emp_no", "sfz_no",  "marital", "nation", "jg",    "birth",
    "address",  "",        "rz_date",  "contfrom", "contto", "edu",     "major",   "college", "",     "zw_name",
    "title",    "",        "",         "res",      "email",  "",        "",        "",       "",      "",
    "",         "",        "",         "",         "",       "",        "",
};

const char *const kDateFields[] = {"birth", "rz_date", "contfrom", "contto"};

// Taking a QByteArray makes == compare the text; two plain char pointers would be compared by
// address.
bool isDateField(const QByteArray &name)
{
    for (const char *d : kDateFields)
        if (name == d)
            return true;
    return false;
}

}  // namespace

QStringList headerNames()
{
    return QStringLiteral("姓名,用户名,部门,性别,编号,身份证号码,婚姻状况,民族,籍贯,出生日期,户口所在地,参加工作时间,"
                          "加入本单位时间,合同开始日期,合同结束日期,学历,专业,毕业院校,政治面貌,职务,职称,员工类型,"
                          "家庭住址,家庭电话,电子邮件,职务情况,奖惩记录,培训记录,教育背景,工作简历,社会关系,"
                          "岗位变动情况,担保记录,劳动合同签订情况,社保缴纳情况,体检记录,备 注")
        .split(u',');
}

QList<QStringList> personLines(Database &db, const QString &personTable, Book book, bool showHidden)
{
    // The table name goes into the SQL as text and cannot be bound, so it is checked first.
    Dialect::checkedIdentifier(personTable);
    const SqlPart scope = PersonScope::condition(PersonScope::State::Live, book, showHidden);
    QStringList columns;
    for (const char *f : kFields)
        if (*f)
            columns << QLatin1String(f);
    // A column serving two fields is selected once; the loop below reads values by name, so both
    // fields would still be filled.
    columns.removeDuplicates();
    QSqlQuery q = db.query(QStringLiteral("select %1 from %2 where (isoauser=?) and %3 order by emp_no,issue")
                               .arg(columns.join(u','), personTable, scope.sql),
                           QVariantList{YesNo::yes()} + scope.params);
    QList<QStringList> out;
    while (nextRow(q)) {
        QStringList line;
        for (const char *f : kFields) {
            if (!*f) {
                // An empty entry still adds a field, which keeps the later values under their
                // titles.
                line << QString();
                continue;
            }
            const QVariant v = q.value(QString::fromLatin1(f));
            if (v.isNull())
                line << QString();
            else if (isDateField(f))
                line << Dialect::dateFromDb(v).toString(QStringLiteral("yyyy-MM-dd"));
            else
                line << v.toString().trimmed();
        }
        out << line;
    }
    return out;
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields) {
        // A field with a comma, quote or line break is put in quotes and its own quotes are
        // doubled: 5" pipe becomes "5"" pipe". The replacement works on a copy, as the field is
        // const.
        if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r'))
            out << u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            out << f;
    }
    return out.join(u',');
}

QByteArray csvFile(const QList<QStringList> &lines)
{
    // Each line ends in CR LF, the last one included. With no persons the file holds the header
    // line alone.
    QByteArray out = toGbk(csvLine(headerNames())) + "\r\n";
    for (const QStringList &l : lines)
        out += toGbk(csvLine(l)) + "\r\n";
    return out;
}

QString fileNameWithExtension(const QString &chosen)
{
    // Looks at the file name without its folder: "/data/v1.2/list" becomes "/data/v1.2/list.csv",
    // while "list.txt" stays as chosen.
    return QFileInfo(chosen).fileName().contains(u'.') ? chosen : chosen + QStringLiteral(".csv");
}

// A file that cannot be written names its cause in the system's words.
void writeFile(const QString &fileName, const QList<QStringList> &lines)
{
    // The whole content is built in memory before writing starts. An empty return text means
    // success.
    if (const QString failure = WriteWholeFile(fileName, csvFile(lines)); !failure.isEmpty())
        throw DbError(failure);
}

}  // namespace OaExport
