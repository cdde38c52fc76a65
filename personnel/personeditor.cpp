/*
 * Carries a person's row from the editor to the database: helpers fill derived fields in a map
 * keyed by lower-case column names, checkForSave judges it, and save writes it. The edited row is
 * compared throughout with the original as it was read, which decides both what is checked and
 * what is written. save repeats the line text and uniqueness checks itself, the latter under
 * locks, so a passed checkForSave is advice to the user and not a promise. The rest prepares photo
 * files and fills the editor's lists and run-time fields.
 */
#include "personnel/personeditor.h"
#include "kernel/yesno.h"
#include "personnel/stintrecord.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/chargeamount.h"
#include "core/catalogue.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/dormrefused.h"
#include "core/dormstays.h"
#include "core/folderfile.h"
#include "core/loginstate.h"
#include "core/liveholders.h"
#include "core/numberholders.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/columnops.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/linetext.h"
#include "kernel/texthelpers.h"
#include "kernel/workage.h"
#include "personnel/payeeline.h"
#include "personnel/personrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace PersonEditor {

namespace {

const QString kMale = QStringLiteral("男");
const QString kFemale = QStringLiteral("女");

// A missing column and a null both give an empty text, so callers cannot tell them apart here;
// where that matters the code asks the variant itself.
QString rowField(const QVariantMap &row, const char *col) { return row.value(QLatin1String(col)).toString().trimmed(); }

// Compares trimmed texts: "A01 " against "A01" is no change. The write loop in save is stricter
// and compares the stored values themselves.
bool changed(const QVariantMap &row, const QVariantMap &original, const char *col)
{
    return rowField(row, col) != rowField(original, col);
}

// The table and column names go into the SQL text as they are, so they must be constants of this
// code; only the value is bound.
QString lookup(Database &db, const QString &table, const QString &column, const QString &key, const QString &value)
{
    return db.scalar(QStringLiteral("select %1 from %2 where %3=? limit 1").arg(column, table, key), {value})
        .toString().trimmed();
}

// Blanks at the end do not make a name different: rows stored before values
// were trimmed still count. Hidden persons count in every book.
bool liveDuplicate(Database &db, const char *column, const QString &value)
{
    // The person's own row is not left out of the search. checkForSave therefore asks only for a
    // new person or a changed name, when the own stored name is a different one. The value must
    // already be trimmed, since only the column's side is trimmed in the SQL.
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
    return db.hasRows(QStringLiteral("select %1 from %2 where (rtrim(%1)=?) and %3")
                          .arg(QLatin1String(column), PersonRecord::tableName(), live.sql),
                      QVariantList{value} + live.params);
}

// Dates must come as QDate or QDateTime to get the form this kind of database stores; a date given
// as text passes through as it is.
QVariant toDb(Database &db, const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return Dialect::dateToDb(db.kind(), v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return Dialect::dateTimeToDb(db.kind(), v.toDateTime());
    return v;
}

}  // namespace

QStringList personColumns(Database &db)
{
    // The condition is never true, so no row is read, but the result still describes every column.
    // The names are put in lower case because the other methods look them up that way.
    QSqlQuery q = db.query(QStringLiteral("select * from %1 where 1=0").arg(PersonRecord::tableName()));
    QStringList out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i).toLower();
    return out;
}

// Three outcomes: recognised with the facts filled in, an error text, or neither. The last is for
// a length other than 15 or 18, empty included, which applyIdNumber lets pass without touching the
// row.
IdNumber parseIdNumber(const QString &raw)
{
    IdNumber id;
    const QString n = raw.trimmed();
    QChar sexChar;
    QString y, m, d;
    // With 15 characters the year has two digits: "850307" from index 6 gives 1985, 03, 07, and
    // the 15th character tells the sex.
    if (n.size() == 15) {
        sexChar = n.at(14);
        y = QStringLiteral("19") + n.mid(6, 2);
        m = n.mid(8, 2);
        d = n.mid(10, 2);
    } else if (n.size() == 18) {
        // With 18 characters the year has four digits: "19850307" from index 6 gives the same day,
        // and the 17th character tells the sex, not the last one.
        sexChar = n.at(16);
        y = n.mid(6, 4);
        m = n.mid(10, 2);
        d = n.mid(12, 2);
    } else {
        return id;
    }
    // isDigit also accepts digits of other scripts, such as full-width ones; the second test
    // leaves only 0 to 9.
    if (!sexChar.isDigit() || sexChar.unicode() > u'9') {
        id.error = QStringLiteral("身份证号码有误：第%1位应为数字!").arg(n.size() == 15 ? 15 : 17);
        return id;
    }
    bool okY = false, okM = false, okD = false;
    const QDate birth(y.toInt(&okY), m.toInt(&okM), d.toInt(&okD));
    // toInt alone would take a sign, so that a month of "+3" would pass as 3; each character is
    // tested for that reason. QDate then refuses days that do not exist, such as 02-30.
    const auto allDigits = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!okY || !okM || !okD || !allDigits(y + m + d) || !birth.isValid()) {
        id.error = QStringLiteral("身份证号码有误：出生日期 %1-%2-%3 不正确!").arg(y, m, d);
        return id;
    }
    id.recognised = true;
    // An odd digit is male and an even one female: 3 gives 男, 4 gives 女.
    id.sex = (sexChar.digitValue() % 2 == 1) ? kMale : kFemale;
    id.birth = birth;
    id.province = n.left(2);
    id.area = n.left(6);
    return id;
}

// Returns the error text, and the row is changed only when the number was recognised. Sex, birth
// date, native place and address are then overwritten, whatever the user had typed there.
QString applyIdNumber(Database &db, QVariantMap &row)
{
    const QVariant v = row.value(QStringLiteral("sfz_no"));
    if (v.isNull())
        return {};
    const IdNumber id = parseIdNumber(v.toString());
    if (!id.error.isEmpty() || !id.recognised)
        return id.error;
    row.insert(QStringLiteral("sex"), id.sex);
    row.insert(QStringLiteral("birth"), id.birth);
    row.insert(QStringLiteral("jg"), lookup(db, QStringLiteral("province"), QStringLiteral("jg"), QStringLiteral("pro_no"), id.province));
    row.insert(QStringLiteral("address"), lookup(db, QStringLiteral("addr"), QStringLiteral("addr"), QStringLiteral("prefix"), id.area));
    return {};
}

// Works from its arguments alone; today is passed in, so the same input always gives the same
// status. Null months count as 0, which means no trial.
Trial trialPeriod(const QVariant &trialMonths, const QDate &hired, const QDate &today)
{
    Trial t;
    const int months = trialMonths.isNull() ? 0 : trialMonths.toInt();
    if (months != 0 && hired.isValid()) {
        const QDate end = hired.addMonths(months);
        const QDate first(end.year(), end.month(), 1);
        // Full membership starts on the first of a month. Hired 2024-01-10 for 3 months, the trial
        // ends 2024-04-10 and the person counts as full from 2024-04-01; hired 2024-01-20, it ends
        // 2024-04-20 and the date is 2024-05-01. Day 15 still belongs to the earlier month.
        // addMonths stops at the end of a short month, so 2024-01-31 plus 1 gives 2024-02-29.
        const QDate full = end.day() <= 15 ? first : first.addMonths(1);
        t.trialEnd = end;
        t.fullMemberDate = full;
        t.status = today >= full ? QStringLiteral("转正") : QStringLiteral("试用");
    } else if (months != 0) {
        t.status = QStringLiteral("试用");
        t.trialEnd = QVariant();  // left as it was by the caller
    } else {
        // Without a trial the person is full from the hire date itself; a hire date still to come,
        // or none, leaves 试用.
        t.status = (hired.isValid() && today >= hired) ? QStringLiteral("转正") : QStringLiteral("试用");
    }
    return t;
}

void applyTrialPeriod(QVariantMap &row, const QDate &today)
{
    const QVariant months = row.value(QStringLiteral("trialpriod"));
    const QDate hired = Dialect::dateFromDb(row.value(QStringLiteral("rz_date")));
    const Trial t = trialPeriod(months, hired, today);
    const bool withTrial = !months.isNull() && months.toInt() != 0;
    // With trial months but no valid hire date the two dates cannot be worked out, so those in the
    // row stay. In the other cases both are written, which also clears old dates when the trial is
    // taken away. The status is set in every case.
    if (!withTrial || hired.isValid()) {
        row.insert(QStringLiteral("trialend"), t.trialEnd);
        row.insert(QStringLiteral("fullmemberdate"), t.fullMemberDate);
    }
    row.insert(QStringLiteral("emp_status"), t.status);
}

void trimKeyTexts(QVariantMap &row)
{
    for (const char *c : {"emp_no", "emp_name", "card_no", "finger_no"}) {
        const QString key = QLatin1String(c);
        const QVariant v = row.value(key);
        // A missing or null column is passed over and not inserted as an empty text, because save
        // writes every key the row holds. Values that are not strings keep their type.
        if (!v.isNull() && v.typeId() == QMetaType::QString)
            row.insert(key, v.toString().trimmed());
    }
}

namespace {

// The values one live person holds at most, in the order of their checks
// and of their locks.
struct UniqueColumn {
    const char *column;
    LiveHolders::Value value;
    Field field;
    const char *taken;
};
// The order matters twice: checkNumber takes the first entry as the number, and save locks from
// top to bottom. As every save takes its locks in this one order, two saves cannot each hold what
// the other waits for.
const UniqueColumn kUniqueColumns[] = {
    {"emp_no", LiveHolders::Value::EmpNo, Field::Number, "该工号已经存在!"},
    {"finger_no", LiveHolders::Value::FingerNo, Field::FingerNo, "考勤登记号已经存在!"},
    {"card_no", LiveHolders::Value::Card, Field::CardNo, "卡号已经存在!"},
};

bool givesValue(const UniqueColumn &u, const QVariantMap &row, const QVariantMap &original, bool inserting)
{
    // An unchanged value is not checked, so a person whose row already shares a value with another
    // can still be edited elsewhere. An empty value belongs to nobody and is never a duplicate.
    return (inserting || changed(row, original, u.column)) && !rowField(row, u.column).isEmpty();
}

// A new or changed value that another live person holds (a card by the
// card rule); the person's own row holds nothing against itself.
std::optional<Problem> heldByAnother(Database &db, const UniqueColumn &u, const QVariantMap &row,
                                     const QVariantMap &original, bool inserting)
{
    if (!givesValue(u, row, original, inserting))
        return std::nullopt;
    // A new person has no row yet; 0 stands for that, so a holder with a real key counts as
    // another.
    const qint64 own = inserting ? 0 : row.value(QStringLiteral("issue")).toLongLong();
    for (const LiveHolders::Holder &h : LiveHolders::find(db, PersonRecord::tableName(), u.value, rowField(row, u.column)))
        if (h.issue != own)
            return Problem{u.field, QString::fromUtf8(u.taken)};
    // a number a leaver of the month held: one number, one person a month
    if (u.value == LiveHolders::Value::EmpNo)
        if (const QString held = NumberHolders::refusal(db, AccountTables::current(), rowField(row, u.column), own);
            !held.isEmpty())
            return Problem{u.field, held};
    return std::nullopt;
}

// A number, name, account or ID number that a file line could not carry:
// a control character, or the separator of the person's bank file.
std::optional<Problem> lineTextRefusal(Database &db, const QVariantMap &row)
{
    // The keys must cover every column PersonRecord::lineTextProblem can report. One that is
    // missing here would come back as the Field whose value is 0, and the editor would be pointed
    // to the wrong input.
    static const QHash<QString, Field> fields{{QStringLiteral("emp_no"), Field::Number},
                                              {QStringLiteral("emp_name"), Field::Name},
                                              {QStringLiteral("bank_no"), Field::BankNo},
                                              {QStringLiteral("sfz_no"), Field::IdNumber}};
    QString column;
    const QString problem = PayeeLine::refusal(db, row, &column);
    if (problem.isEmpty())
        return std::nullopt;
    return Problem{fields.value(column), problem};
}

}  // namespace

std::optional<Problem> checkNumber(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting)
{
    return heldByAnother(db, kUniqueColumns[0], row, original, inserting);
}

// Gives a text to show, not a refusal: checkForSave passes it on beside its result. An empty text
// means no warning, also when the account has no such table.
QString lostCardWarning(Database &db, const QString &cardNo)
{
    if (cardNo.trimmed().isEmpty())
        return {};
    const QString table = AccountTables::current().tableName(QStringLiteral("addupcard"));
    if (table.isEmpty() || !db.tableExists(table))
        return {};
    if (db.hasRows(QStringLiteral("select oldcard_no from %1 where oldcard_no=? limit 1").arg(table), {cardNo.trimmed()}))
        return QStringLiteral("该卡号曾丢失过(做过丢卡补卡处理)，要到下个月份才能使用!");
    return {};
}

// Returns the first problem only, in the order of the tests: required fields, texts for the file
// lines, values held by others, then name and rent. The tests that need no database come first.
// The warning is written only when the earlier tests pass, so the caller should start with an
// empty one.
std::optional<Problem> checkForSave(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting,
                                    QString *warning)
{
    if (rowField(row, "emp_no").isEmpty())
        return Problem{Field::Number, QStringLiteral("请输入工号!")};
    if (rowField(row, "emp_name").isEmpty())
        return Problem{Field::Name, QStringLiteral("请输入姓名!")};
    if (row.value(QStringLiteral("sex")).isNull())
        return Problem{Field::Sex, QStringLiteral("请选择性别!")};
    if (row.value(QStringLiteral("rz_date")).isNull())
        return Problem{Field::HireDate, QStringLiteral("请输入入职日期!")};
    if (auto p = lineTextRefusal(db, row))
        return p;
    for (const UniqueColumn &u : kUniqueColumns) {
        if (auto p = heldByAnother(db, u, row, original, inserting))
            return p;
    }
    const QString lost = lostCardWarning(db, rowField(row, "card_no"));
    if (warning)
        *warning = lost;
    // A name is compared among live persons only, and just when it is new or changed, so persons
    // who already share a name can be saved again.
    if ((inserting || changed(row, original, "emp_name")) && liveDuplicate(db, "emp_name", rowField(row, "emp_name")))
        return Problem{Field::Name, QStringLiteral("姓名已经存在！如果是同名，请加以区别：如张三（大）、张三（小）")};
    // the monthly rent rate keeps cents, as the charges it gives do
    if (inserting || changed(row, original, "roomrate"))
        if (const QString r = ChargeAmount::refusal(row.value(QStringLiteral("roomrate")), QStringLiteral("月房租"));
            !r.isEmpty())
            return Problem{Field::RoomRate, r};
    return std::nullopt;
}

// Gives an empty map when no row has the key. The map serves as both the row to edit and the
// original, and save relies on its keys being the same lower-case names.
QVariantMap readPerson(Database &db, qint64 issue)
{
    QSqlQuery q = db.query(QStringLiteral("select * from %1 where issue=?").arg(PersonRecord::tableName()), {issue});
    QVariantMap row;
    if (nextRow(q)) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), r.value(i));
    }
    return row;
}

namespace {

// Pay item columns carry codes such as "GZ~1", which are quoted; every other
// column of the person table is a plain name.
bool isEditableColumn(const QString &column)
{
    // The name ends up in SQL text, so anything that is neither a plain identifier nor a pay item
    // code is turned away here.
    return Dialect::isSafeIdentifier(column) || ColumnOps::isPayColumnCode(column);
}

QString personColumnSql(Database &db, const QString &column)
{
    return Dialect::isSafeIdentifier(column) ? column : ColumnOps::payColumnSql(db, column);
}

// The person columns that decide which days are work days and when they
// start to count: the default shift, the weekly rest (both books read them)
// and the hire date. A change of one computes the person's days of the
// account again in both books.
int recomputeIfScheduleChanged(Database &db, const QStringList &changedColumns, const QVariantMap &row)
{
    static const QStringList dayColumns = {QStringLiteral("team_no"), QStringLiteral("week0"), QStringLiteral("week1"),
                                           QStringLiteral("week2"),   QStringLiteral("week3"), QStringLiteral("week4"),
                                           QStringLiteral("week5"),   QStringLiteral("week6"), QStringLiteral("rz_date")};
    bool changed = false;
    // The list holds column names as SQL text. The columns looked for are plain names, which
    // personColumnSql leaves unquoted, so they compare directly.
    for (const QString &c : changedColumns)
        changed = changed || dayColumns.contains(c, Qt::CaseInsensitive);
    if (!changed || row.value(QStringLiteral("cz")).toBool())
        return 0;
    // The days are found by the number in the edited row, so this must run after the person's row
    // has been updated. The result is the count that save hands out through approvedKept.
    const AcctCode code = AccountTables::current();
    return ChangedDays::Recompute(db, code, ChangedDays::WholeTerm(db, code, {rowField(row, "emp_no")}),
                                  ReadUseFuzzySetting(db), ChangedDays::Books::Both);
}

}  // namespace

// Returns the key of the row written. Throws SaveRefused for something the user can correct in a
// field and DbError for the rest. For an update the row must be complete: work age and the
// procedure's arguments are taken from it even where nothing changed, so a partial row would pass
// on empty texts.
qint64 save(Database &db, const QVariantMap &given, const QVariantMap &original, bool inserting, const QDate &today,
            int *approvedKept)
{
    if (approvedKept)
        *approvedKept = 0;
    QVariantMap row = given;
    trimKeyTexts(row);
    if (auto p = lineTextRefusal(db, row))
        throw SaveRefused{*p};
    const QString table = PersonRecord::tableName();
    const QStringList columns = personColumns(db);
    // names and values grow together, one value for each name, and are later matched to the
    // placeholders by position.
    QStringList names;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString c = it.key().toLower();
        if (c == QStringLiteral("issue") || !columns.contains(c))
            continue;  // only the person's own columns are written
        if (DormStays::placeColumns().contains(c))
            continue;  // the bed and its stays: the bed writer's, below
        // an update writes what changed, so that columns other windows wrote
        // meanwhile (schedule, month figures, pay items) are not put back
        if (!inserting && original.contains(it.key()) && original.value(it.key()) == it.value())
            continue;
        names << personColumnSql(db, c);
        values << toDb(db, it.value());
    }
    if (inserting && names.isEmpty())
        throw DbError(QStringLiteral("没有要保存的数据!"));

    Transaction tx(db);
    // the number, attendance number and card checked again under their
    // locks: another workstation giving one at the same moment (another
    // editor, a lost-card replacement, 复职) either has committed and is
    // seen here, or waits until this one has
    for (const UniqueColumn &u : kUniqueColumns) {
        if (!givesValue(u, row, original, inserting))
            continue;
        // The lock comes before the search. The other way round, another workstation could store
        // the same value between the search and the lock.
        LiveHolders::lock(db, u.value, rowField(row, u.column));
        if (auto p = heldByAnother(db, u, row, original, inserting))
            throw SaveRefused{*p};
    }
    DormStays stays(db, AccountTables::current());
    qint64 issue = 0;
    // the place as it was: a bed picked in the editor is a check-in or a move
    std::optional<DormPlaceRow> placeBefore;
    // Read before the update, so that the bed writer is given the place the person had when this
    // transaction began to write.
    if (!inserting)
        placeBefore = stays.placeRow(row.value(QStringLiteral("issue")).toLongLong());
    if (inserting) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // The new key is needed at once: the stint opened below and the bed writer both refer to
        // the person by it.
        issue = db.insertReturningKey(
            QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), marks.join(u',')), values,
            QStringLiteral("issue"));
        StintRecord::hire(db, AccountTables::current(), issue, Dialect::dateFromDb(row.value(QStringLiteral("rz_date"))));
    } else {
        issue = row.value(QStringLiteral("issue")).toLongLong();
        if (issue <= 0)
            throw DbError(QStringLiteral("人员不存在!"));
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral("=?");
        // The key goes last because its placeholder stands behind those of the set list.
        values << issue;
        // With no column of its own changed the row is not updated, since an empty set list is no
        // valid SQL, but work age, the procedure and the bed are still handled.
        if (!sets.isEmpty())
            db.exec(QStringLiteral("update %1 set %2 where issue=?").arg(table, sets.join(u',')), values);
        // names holds SQL text, so the hire date is looked for in the same form.
        if (names.contains(personColumnSql(db, QStringLiteral("rz_date"))))
            StintRecord::setHireDate(db, AccountTables::current(), issue,
                                     Dialect::dateFromDb(row.value(QStringLiteral("rz_date"))));

        const std::optional<int> tenths =
            WorkAgeTenths(Dialect::dateFromDb(row.value(QStringLiteral("rz_date"))), today);
        // Without a work age null is stored, so no old figure stays behind. Only a live row is
        // updated; one who has left keeps the work age stored before.
        const QVariant workAge = tenths ? QVariant(WorkAgeText(*tenths)) : QVariant();
        const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
        db.exec(QStringLiteral("update %1 set workage=? where issue=? and %2").arg(table, live.sql),
                QVariantList{workAge, issue} + live.params);

        // The values follow the order of the named parameters. The old number comes from the
        // original and the new one from the row, so the procedure gets both when the number was
        // changed.
        executeProcedure(db,
                         QStringLiteral("execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,"
                                        ":newdeptment,:newcard_no,:oldemp_no,:uncalatt,:cz,:issue"),
                         {AccountCode, rowField(row, "emp_no"), rowField(row, "emp_name"), rowField(row, "dept_no"),
                          rowField(row, "deptment"), rowField(row, "card_no"), rowField(original, "emp_no"),
                          rowField(row, "uncalatt"),
                          row.value(QStringLiteral("cz")).toBool(), issue});
        const int kept = recomputeIfScheduleChanged(db, names, row);
        if (approvedKept)
            *approvedKept = kept;
    }
    // the place columns changed in the editor, over the row as it is now: a
    // check-in another workstation made meanwhile is not undone
    QVariantMap placeChanged;
    // On an update a place column counts only if it differs from the original, so saving another
    // field leaves the bed alone.
    for (const QString &c : DormStays::placeColumns())
        if (row.contains(c) && (inserting || !original.contains(c) || original.value(c) != row.value(c)))
            placeChanged.insert(c, row.value(c));
    try {
        // Unchanged parts of the place are filled from the row as read above; a new person starts
        // from an empty place.
        if (!placeChanged.isEmpty())
            stays.apply(issue, DormStays::placeOf(placeChanged, placeBefore.value_or(DormPlaceRow{})), today);
    } catch (const DormRefused &refused) {
        // Thrown before the commit and tied to the bed field, so a bed that is refused also keeps
        // the person's other changes from being committed.
        throw SaveRefused{Problem{Field::Bed, refused.message}};
    }
    tx.commit();
    // Announced only after the commit, so that whoever reads the table again on the news finds the
    // new row.
    TableChanges::announceAfterCommit(db, {table});
    return issue;
}

// The name comes from the number and only the extension from the source: number "A/01" with
// "Photo.JPG" gives "A_01.jpg". An empty result means an extension not in the list or an empty
// number.
QString photoFileName(const QString &empNo, const QString &sourceFile)
{
    const QString ext = QFileInfo(sourceFile).suffix().toLower();
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                      QStringLiteral("png")};
    if (!pictures.contains(ext))
        return {};
    QString stem;
    for (const QChar c : empNo.trimmed())
        stem += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : QChar(u'_');
    if (stem.isEmpty())
        return {};
    return stem + u'.' + ext;
}

// Makes all the checks and writes nothing, so the name can be had, and a bad choice reported,
// before any file is touched. copyPhoto goes through it too.
QString plannedPhotoName(const QString &sourceFile, const QString &photoFolder, const QString &empNo)
{
    const QString name = photoFileName(empNo, sourceFile);
    if (name.isEmpty())
        throw DbError(QStringLiteral("照片文件无法保存: 工号或文件类型不正确!"));
    const QDir folder(photoFolder);
    if (photoFolder.trimmed().isEmpty() || !folder.exists())
        throw DbError(QStringLiteral("照片文件夹不存在: %1").arg(photoFolder));
    // the name carries no separator, so the target stays in the folder
    if (QFileInfo(folder.absoluteFilePath(name)).absolutePath() != folder.absolutePath())
        throw DbError(QStringLiteral("照片文件名不正确: %1").arg(name));
    if (!QFileInfo(sourceFile).isFile())
        throw DbError(QStringLiteral("照片文件不存在: %1").arg(sourceFile));
    return name;
}

QString copyPhoto(const QString &sourceFile, const QString &photoFolder, const QString &empNo)
{
    const QString name = plannedPhotoName(sourceFile, photoFolder, empNo);
    const QString target = QDir(photoFolder).absoluteFilePath(name);
    // The chosen file is already the one in the folder, so there is nothing to copy.
    if (QFileInfo(sourceFile).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return name;
    // copied beside the target first, so a failed copy keeps the old picture
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left by an interrupted copy would make every
    // later one fail.
    QFile::remove(part);
    if (!QFile::copy(sourceFile, part)) {
        QFile::remove(part);
        throw DbError(QStringLiteral("照片复制失败: %1").arg(sourceFile));
    }
    // QFile::rename does not replace an existing file either, so the old picture has to go first.
    // By now the new one is complete beside it.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw DbError(QStringLiteral("照片复制失败: %1").arg(sourceFile));
    }
    return name;
}

QString photoPath(const QString &photoFolder, const QVariant &photo)
{
    return FolderFile::existing(photoFolder, photo);
}

QString cardPhotoFile(const QString &readerFolder)
{
    const QString source = QDir(readerFolder).filePath(QStringLiteral("zp.bmp"));
    if (!QFileInfo(source).isFile())
        throw DbError(QStringLiteral("身份证照片文件不存在: %1").arg(source));
    return source;
}

// ---- the editor's lists

namespace {

// Rows are kept as they come: an empty or repeated value stays in the list, and the order is that
// of the SQL.
QStringList firstColumn(Database &db, const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    QSqlQuery q = db.query(sql, params);
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

}  // namespace

// Table and column names cannot be bound, so both are checked before they go into the text. The
// table must have an fcode column, which sets the order. A missing table gives an empty list.
QStringList codeNames(Database &db, const QString &table, const QString &nameColumn)
{
    if (!db.tableExists(table))
        return {};
    return firstColumn(db, QStringLiteral("select %1 from %2 order by fcode")
                               .arg(Dialect::checkedIdentifier(nameColumn), Dialect::checkedIdentifier(table)));
}

QList<Department> departments(Database &db)
{
    QList<Department> out;
    // Rows whose parent is 0 are left out, so a department at the top of the tree is not offered.
    QSqlQuery q = db.query(QStringLiteral("select dept_no,deptment from %1 where parent<>0 order by dept_no")
                               .arg(AccountTables::sharedTable(QStringLiteral("perdet"))));
    while (nextRow(q))
        out << Department{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

QStringList nativePlaces(Database &db)
{
    return firstColumn(db, QStringLiteral("select jg from province order by pro_no"));
}

QList<WorkCalendar> workCalendars(Database &db, int year)
{
    QList<WorkCalendar> out;
    if (!db.tableExists(QStringLiteral("calendar")))
        return out;
    QSqlQuery q = db.query(QStringLiteral("select rlyear,rlname from calendar where rlyear=? order by rlname"), {year});
    while (nextRow(q))
        out << WorkCalendar{q.value(0), q.value(1).toString().trimmed()};
    return out;
}

QStringList payAccounts(Database &db)
{
    const QString table = AccountTables::current().tableName(QStringLiteral("payacc"));
    if (table.isEmpty() || !db.tableExists(table))
        return {};
    return firstColumn(db, QStringLiteral("select accname from %1 order by accno").arg(table));
}

QStringList banks(Database &db)
{
    if (!db.tableExists(QStringLiteral("paybank")))
        return {};
    return firstColumn(db, QStringLiteral("select bank from paybank order by bank"));
}

QString payAccountColumn(bool bBooks)
{
    return bBooks ? QStringLiteral("accname_k") : QStringLiteral("accname");
}

QList<RunTimeField> inputPayItemFields(Database &db, const QString &payAccount)
{
    QList<RunTimeField> out;
    const QString items = AccountTables::current().tableName(QStringLiteral("payitems"));
    if (payAccount.trimmed().isEmpty() || items.isEmpty() || !db.tableExists(items))
        return out;
    // Fills InputPayItemNos and InputPayItemNames for this pay account; they are shared lists, so
    // they are read right after the call and hold this account's items until the next load.
    LoadInputPayItems(payAccount.trimmed());
    const QStringList columns = personColumns(db);
    for (qsizetype i = 0; i < InputPayItemNos.size(); ++i) {
        // Brackets are taken off and the case lowered to match personColumns: "[GZ~1]" becomes
        // "gz~1".
        const QString column = StripBrackets(InputPayItemNos.at(i).trimmed()).trimmed().toLower();
        if (!isEditableColumn(column) || !columns.contains(column))
            continue;  // a pay item without its person column has nothing to edit
        // The two lists are matched by index; value(i) gives an empty caption where the names are
        // fewer, while at(i) would need the item to exist.
        out << RunTimeField{column, InputPayItemNames.value(i).trimmed(), RunTimeField::Kind::Number, {}};
    }
    return out;
}

namespace {

QString udfTable()
{
    return AccountTables::sharedTable(QStringLiteral("PersonUdFlds"));
}

}  // namespace

bool hasUserDefinedFields(Database &db)
{
    // The table is tested first because counting in a missing one would be an SQL error.
    return db.tableExists(udfTable()) && db.scalar(QStringLiteral("select count(*) from %1").arg(udfTable())).toInt() > 0;
}

QList<RunTimeField> userDefinedFields(Database &db)
{
    QList<RunTimeField> out;
    if (!db.tableExists(udfTable()))
        return out;
    const QStringList columns = personColumns(db);
    QSqlQuery q = db.query(
        QStringLiteral("select efld,cfld,datatype,len,digit,islist,itemslist from %1 order by item_no").arg(udfTable()));
    while (nextRow(q)) {
        RunTimeField f;
        f.column = StripBrackets(q.value(0).toString().trimmed()).trimmed().toLower();
        // A definition whose column is not in the person table is skipped, since save would not
        // write it.
        if (!Dialect::isSafeIdentifier(f.column) || !columns.contains(f.column))
            continue;
        f.caption = q.value(1).toString().trimmed();
        const QString type = q.value(2).toString().trimmed();
        const bool isList = q.value(5).toBool();
        // The data type goes first: a number, date or logical field stays one even when it is
        // marked as a list. Only the remaining types look at the mark.
        if (type == QStringLiteral("数值型")) {
            f.kind = RunTimeField::Kind::Number;
        } else if (type == QStringLiteral("日期型")) {
            f.kind = RunTimeField::Kind::Date;
        } else if (type == QStringLiteral("逻辑型")) {
            f.kind = RunTimeField::Kind::Logical;
        } else if (isList) {
            f.kind = RunTimeField::Kind::List;
            const QString list = q.value(6).toString().trimmed();
            // One item more than there are commas: "a,b,c" has 2 and gives 3 items, numbered from
            // 0. An empty text is caught before, or it would count as one empty item.
            const int n = list.isEmpty() ? 0 : CountOccurrences(QStringLiteral(","), list) + 1;
            for (int i = 0; i < n; ++i)
                f.items << NthCommaItem(i, list);
        } else {
            f.kind = RunTimeField::Kind::Text;
        }
        out << f;
    }
    return out;
}

void applyLiveOut(QVariantMap &row)
{
    // Nulls are put in instead of the keys being removed, because save passes over a column the
    // row does not hold and the old bed would stay.
    for (const char *c : {"dorm_no", "room_no", "bed_no", "bedstyle"})
        row.insert(QLatin1String(c), QVariant());
    // the four 扣… ticks stay: the days lived before moving out are still
    // charged, and deducted as the ticks say
    row.insert(QStringLiteral("roomheader"), YesNo::no());
}

void applyShift(QVariantMap &row, const QString &pickedCode)
{
    // The picked text starts with the code, and its first three characters are taken: "A01 早班"
    // gives "A01". The name is then looked up by the code in the current book's shift table, not
    // cut from the picked text.
    const QString code = pickedCode.left(3);
    row.insert(QStringLiteral("team_no"), code);
    row.insert(QStringLiteral("team_name"),
               LookupString(QStringLiteral("team_no"), code, AccountTables::bookTable(QStringLiteral("team")),
                            QStringLiteral("team_name")).trimmed());
}

}  // namespace PersonEditor
