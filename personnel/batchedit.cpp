#include "personnel/batchedit.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/chargeamount.h"
#include "core/dmsys.h"
#include "core/dormrefused.h"
#include "core/dormstays.h"
#include "core/liveholders.h"
#include "core/loginstate.h"
#include "core/paystyle.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "kernel/yesno.h"
#include "personnel/payeeline.h"
#include "personnel/personrecord.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <limits>

namespace BatchEdit {

namespace {

const QString kNumbersOnly = QStringLiteral("该字段只允许输入数字!");
const QString kDormIn = QStringLiteral("dormin_date");
const QString kLiveOut = QStringLiteral("liveout");

// The numbers in brackets of a type: "numeric(18,2)" gives 18 and 2.
QList<int> typeArguments(const QString &type)
{
    static const QRegularExpression rx(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = rx.match(type);
    QList<int> out;
    if (m.hasMatch()) {
        out << m.captured(1).toInt();
        if (!m.captured(2).isEmpty())
            out << m.captured(2).toInt();
    }
    return out;
}

// A name of the table as SQL text: checked, then quoted as the database holds it.
QString columnSql(const QString &name)
{
    if (!Dialect::isSafeIdentifier(name) && !ColumnOps::isPayColumnCode(name))
        throw DbError(QStringLiteral("非法的表名或字段名: %1").arg(name));
    return Dialect::quoteIdent(name);
}

// Runs fn over the keys 500 at a time, with the markers of each chunk.
void forEachChunk(const QVariantList &keys, const std::function<void(const QString &, const QVariantList &)> &fn)
{
    constexpr int kChunk = 500;
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const qsizetype n = qMin<qsizetype>(kChunk, keys.size() - from);
        QStringList marks;
        for (qsizetype i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        fn(marks.join(u','), keys.mid(from, n));
    }
}

// The person editor's rules for the columns batch edit lets through on the
// person table: the card and attendance numbers are checked as the editor
// checks them (no live person outside the rows holds the value, and the
// rows give it to one live person at most), sex may not be emptied, and a
// new card is carried into the person's other tables.
namespace PersonRules {

// The card or the attendance number: values one live person holds at most.
std::optional<LiveHolders::Value> uniqueValue(const QString &column)
{
    if (column.compare(QStringLiteral("card_no"), Qt::CaseInsensitive) == 0)
        return LiveHolders::Value::Card;
    if (column.compare(QStringLiteral("finger_no"), Qt::CaseInsensitive) == 0)
        return LiveHolders::Value::FingerNo;
    return std::nullopt;
}

// The live persons among the edited rows, by number.
QStringList livePersons(Database &db, const QString &keyField, const QVariantList &keys)
{
    const QString table = PersonRecord::tableName();
    QStringList out;
    forEachChunk(keys, [&](const QString &marks, const QVariantList &chunk) {
        QSqlQuery q = db.query(QStringLiteral("select emp_no from %1 where %2 in (%3) and (cz=0)")
                                   .arg(table, columnSql(keyField), marks),
                               chunk);
        while (nextRow(q))
            out << q.value(0).toString().trimmed();
    });
    return out;
}

// The locks of the batch, before anything is read or written: the value's
// own when it is a card or an attendance number, then the persons' in
// number order, as every change of several persons takes them, so that a
// leave batch over the same persons waits for this one or this one for it,
// and never both crosswise.
void lock(Database &db, const QString &column, const QVariant &value, const QString &keyField,
          const QVariantList &keys)
{
    if (const auto unique = uniqueValue(column))
        LiveHolders::lock(db, *unique, value.toString());
    PersonLock::Take(db, AccountTables::current(), livePersons(db, keyField, keys));
}

void check(Database &db, const QString &column, const QVariant &value, const QString &keyField,
           const QVariantList &keys)
{
    const QString text = value.toString().trimmed();
    if (column.compare(QStringLiteral("sex"), Qt::CaseInsensitive) == 0 && text.isEmpty())
        throw Refused{QStringLiteral("请选择性别!")};
    const std::optional<LiveHolders::Value> unique = uniqueValue(column);
    if (!unique || text.isEmpty())
        return;
    const bool card = *unique == LiveHolders::Value::Card;
    const QString taken = card ? QStringLiteral("卡号已经存在!") : QStringLiteral("考勤登记号已经存在!");
    const QString table = PersonRecord::tableName();
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
    const QString key = columnSql(keyField);
    // every live holder of the value (a card by the card rule), and the live
    // rows among the edited ones
    QSet<qint64> holders;
    for (const LiveHolders::Holder &h : LiveHolders::find(db, table, *unique, text))
        holders.insert(h.issue);
    QSet<qint64> liveEdited;
    forEachChunk(keys, [&](const QString &marks, const QVariantList &chunk) {
        QSqlQuery r = db.query(
            QStringLiteral("select issue from %1 where %2 in (%3) and %4").arg(table, key, marks, live.sql),
            chunk + live.params);
        while (nextRow(r))
            liveEdited.insert(r.value(0).toLongLong());
    });
    if (!(holders - liveEdited).isEmpty())
        throw Refused{taken};
    if (liveEdited.size() > 1)
        throw Refused{card ? QStringLiteral("一个卡号只能给一个在职人员!") : QStringLiteral("一个考勤登记号只能给一个在职人员!")};
}

void carryIntoOtherTables(Database &db, const QString &column, const QString &keyField, const QVariantList &keys)
{
    if (column.compare(QStringLiteral("card_no"), Qt::CaseInsensitive) != 0)
        return;
    const QString table = PersonRecord::tableName();
    QList<QVariantList> rows;
    forEachChunk(keys, [&](const QString &marks, const QVariantList &chunk) {
        QSqlQuery q = db.query(QStringLiteral("select emp_no, emp_name, dept_no, deptment, card_no, uncalatt, cz, issue "
                                              "from %1 where %2 in (%3)")
                                   .arg(table, columnSql(keyField), marks),
                               chunk);
        while (nextRow(q)) {
            QVariantList row;
            for (int i = 0; i < 8; ++i)
                row << q.value(i);
            rows << row;
        }
    });
    for (const QVariantList &r : rows) {
        const QString empNo = r.at(0).toString().trimmed();
        executeProcedure(db,
                         QStringLiteral("execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,"
                                        ":newdeptment,:newcard_no,:oldemp_no,:uncalatt,:cz,:issue"),
                         {AccountCode, empNo, r.at(1).toString().trimmed(), r.at(2).toString().trimmed(),
                          r.at(3).toString().trimmed(), r.at(4).toString().trimmed(), empNo,
                          r.at(5).toString().trimmed(), r.at(6).toBool(), r.at(7)});
    }
}

// The rows' issues, in number order, with the number and name that a
// refusal names.
QList<std::pair<qint64, QString>> personsOf(Database &db, const QString &keyField, const QVariantList &keys)
{
    QList<std::pair<qint64, QString>> out;
    forEachChunk(keys, [&](const QString &marks, const QVariantList &chunk) {
        QSqlQuery q = db.query(QStringLiteral("select issue,emp_no,emp_name from %1 where %2 in (%3)")
                                   .arg(PersonRecord::tableName(), columnSql(keyField), marks),
                               chunk);
        while (nextRow(q))
            out.append({q.value(0).toLongLong(),
                        q.value(1).toString().trimmed() + u' ' + q.value(2).toString().trimmed()});
    });
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return out;
}

// Each person's place changed through the bed writer; a refusal names the
// person and writes nothing.
void forEachPlace(Database &db, const QString &keyField, const QVariantList &keys,
                  const std::function<void(DormStays &, qint64)> &change)
{
    DormStays stays(db, AccountTables::current());
    for (const auto &[issue, who] : personsOf(db, keyField, keys)) {
        try {
            change(stays, issue);
        } catch (const DormRefused &refused) {
            throw Refused{who + QStringLiteral(": ") + refused.message};
        }
    }
}

// 入住日期 of each row as the person editor corrects it: the stay it belongs
// to starts that day (core/dormstays.h).
void setCheckInDates(Database &db, const QString &keyField, const QVariantList &keys, const QDate &day)
{
    // checked as a whole: one person's new day may take a bed another
    // person of the batch leaves by theirs
    const QList<std::pair<qint64, QString>> persons = personsOf(db, keyField, keys);
    QList<qint64> issues;
    for (const auto &p : persons)
        issues << p.first;
    qint64 refusedFor = 0;
    try {
        DormStays(db, AccountTables::current()).setCheckInDates(issues, day, &refusedFor);
    } catch (const DormRefused &refused) {
        for (const auto &[issue, who] : persons)
            if (issue == refusedFor)
                throw Refused{who + QStringLiteral(": ") + refused.message};
        throw Refused{refused.message};
    }
}

// 外宿 as the person editor sets it: a resident checks out on the day and
// keeps no bed; the 扣… ticks stay, as the days lived are still charged.
void moveOut(Database &db, const QString &keyField, const QVariantList &keys, const QDate &day)
{
    forEachPlace(db, keyField, keys, [&](DormStays &stays, qint64 issue) {
        const std::optional<DormPlaceRow> now = stays.placeRow(issue);
        if (!now || (!now->checkedIn && !now->hasBed()))
            return;
        DormPlaceRow none;
        none.dormIn = now->dormIn;
        stays.apply(issue, none, day);
    });
}

// The persons' texts the bank file writes, with the value given, against
// the separator of the bank file that pays each of them: a value that
// would stop the next bank file is refused naming the person, as the
// person editor refuses it. The account and the ID number carry it, and
// the pay style and the bank choose it.
void checkPayeeLines(Database &db, const QString &column, const QVariant &value, const QString &keyField,
                     const QVariantList &keys)
{
    static const QStringList kColumns{QStringLiteral("emp_no"),  QStringLiteral("emp_name"),
                                      QStringLiteral("bank_no"), QStringLiteral("sfz_no"),
                                      QStringLiteral("paystyle"), QStringLiteral("bank")};
    const QString given = column.trimmed().toLower();
    if (!kColumns.contains(given))
        return;
    QHash<QString, QString> separators;  // by pay style and bank
    forEachChunk(keys, [&](const QString &marks, const QVariantList &chunk) {
        QSqlQuery q = db.query(QStringLiteral("select %1 from %2 where %3 in (%4) order by emp_no, issue")
                                   .arg(kColumns.join(u','), PersonRecord::tableName(), columnSql(keyField), marks),
                               chunk);
        QList<QVariantMap> rows;
        while (nextRow(q)) {
            QVariantMap row;
            for (qsizetype i = 0; i < kColumns.size(); ++i)
                row.insert(kColumns.at(i), q.value(int(i)));
            row.insert(given, value);
            rows << row;
        }
        q.finish();
        for (const QVariantMap &row : rows) {
            const QString payStyle = row.value(QStringLiteral("paystyle")).toString().trimmed();
            const QString bank = row.value(QStringLiteral("bank")).toString().trimmed();
            const QString key = payStyle + u'\n' + bank;
            if (!separators.contains(key))
                separators.insert(key, PayeeLine::separatorOf(db, payStyle, bank));
            if (const QString why = PayeeLine::refusal(row, separators.value(key)); !why.isEmpty())
                throw Refused{row.value(QStringLiteral("emp_no")).toString().trimmed() + u' '
                              + row.value(QStringLiteral("emp_name")).toString().trimmed() + QStringLiteral(": ") + why};
        }
    });
}

}  // namespace PersonRules

// The person columns the days are computed from: the default shift and the
// weekly rest hold on every day of the term and both books read them; a
// schedule cell d<n> (d<n>K in the B books) holds on day n of the account
// month in its book. A batch that changes one has the days of the persons
// it changed computed again, as the person editor and the schedule do.
namespace DayInputs {

struct Reach {
    bool wholeTerm = false;
    int day = 0;  // the cell's day of the month
    Book book = Book::A;
};

std::optional<Reach> reachOf(const QString &column)
{
    static const QRegularExpression kWeek(QStringLiteral("^week[0-6]$"));
    static const QRegularExpression kCell(QStringLiteral("^d([1-9]|[12][0-9]|3[01])(k?)$"));
    const QString c = column.trimmed().toLower();
    if (c == QStringLiteral("team_no") || kWeek.match(c).hasMatch())
        return Reach{true, 0, Book::A};
    const QRegularExpressionMatch m = kCell.match(c);
    if (m.hasMatch())
        return Reach{false, m.captured(1).toInt(), m.captured(2).isEmpty() ? Book::A : Book::B};
    return std::nullopt;
}

// The column's value as the comparison of old and new sees it.
QString comparable(const Column &c, const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (c.kind == Kind::Boolean || c.kind == Kind::Integer)
        return QString::number(v.toLongLong());
    return v.toString().trimmed();
}

// The live persons among the rows whose column is not the value yet: read
// before the update.
QStringList changing(Database &db, const QString &table, const Column &c, const QVariant &value,
                     const QString &keyField, const QVariantList &keys)
{
    const QString wanted = comparable(c, value);
    QStringList out;
    forEachChunk(keys, [&](const QString &marks, const QVariantList &chunk) {
        QSqlQuery q = db.query(QStringLiteral("select emp_no,%1 from %2 where %3 in (%4) and (cz=0)")
                                   .arg(columnSql(c.name), table, columnSql(keyField), marks),
                               chunk);
        while (nextRow(q)) {
            const QString empNo = q.value(0).toString().trimmed();
            if (!empNo.isEmpty() && comparable(c, q.value(1)) != wanted && !out.contains(empNo))
                out << empNo;
        }
    });
    return out;
}

// Recomputes the persons' days the column reaches; the approved days left
// alone come back.
int recompute(Database &db, const Reach &reach, const QStringList &empNos)
{
    if (empNos.isEmpty())
        return 0;
    const AcctCode current = AccountTables::current();
    const bool useFuzzy = ReadUseFuzzySetting(db);
    if (reach.wholeTerm)
        return ChangedDays::Recompute(db, current, ChangedDays::WholeTerm(db, current, empNos), useFuzzy,
                                      ChangedDays::Books::Both);
    const AcctCode book = current.inBook(reach.book);
    const QDate first(book.year(), book.month(), 1);
    if (!first.isValid() || reach.day > first.daysInMonth())
        return 0;
    // a B books cell of an account whose B books were never made
    if (!db.tableExists(AccountTables::bookTable(QStringLiteral("attendrec"), book)))
        return 0;
    const QDate day = first.addDays(reach.day - 1);
    QList<ChangedDays::PersonDay> days;
    for (const QString &e : empNos)
        days << ChangedDays::PersonDay{e, day};
    return ChangedDays::Recompute(db, book, days, useFuzzy);
}

}  // namespace DayInputs

}  // namespace

Column columnOfType(const QString &name, const QString &declaredType)
{
    Column c;
    c.name = name;
    const QString t = declaredType.trimmed().toLower();
    const QList<int> args = typeArguments(t);
    if (t.startsWith(QStringLiteral("smallint")) || t.startsWith(QStringLiteral("bit"))
        || t.startsWith(QStringLiteral("bool"))) {
        c.kind = Kind::Boolean;
    } else if (t.startsWith(QStringLiteral("numeric")) || t.startsWith(QStringLiteral("decimal"))) {
        c.kind = Kind::Decimal;
        c.precision = args.value(0, 18);
        c.scale = args.value(1, 0);
    } else if (t.startsWith(QStringLiteral("bigint"))) {
        c.kind = Kind::Integer;
        c.is64 = true;
    } else if (t.startsWith(QStringLiteral("int"))) {
        c.kind = Kind::Integer;
    } else if (t.startsWith(QStringLiteral("real")) || t.startsWith(QStringLiteral("double"))
               || t.startsWith(QStringLiteral("float"))) {
        c.kind = Kind::Real;
    } else if (t == QStringLiteral("date")) {
        c.kind = Kind::Date;
    } else if (t.startsWith(QStringLiteral("datetime")) || t.startsWith(QStringLiteral("timestamp"))) {
        c.kind = Kind::DateTime;
    } else if (t.contains(QStringLiteral("char")) || t.startsWith(QStringLiteral("text"))
               || t.startsWith(QStringLiteral("citext"))) {
        c.kind = Kind::Text;
        c.size = args.value(0, 0);
    }
    return c;
}

std::optional<Column> describe(Database &db, const QString &table, const QString &field)
{
    const std::optional<ColumnOps::ColumnInfo> info = ColumnOps::findColumn(db, table, field.trimmed());
    if (!info)
        return std::nullopt;
    return columnOfType(info->name, info->type);
}

bool isMoveOutField(const QString &table, const QString &field)
{
    return table.compare(PersonRecord::tableName(), Qt::CaseInsensitive) == 0
           && field.trimmed().compare(kLiveOut, Qt::CaseInsensitive) == 0;
}

bool isOffered(const QString &field)
{
    // the row key, the number, the flags and the department have commands
    // of their own; the others are the person editor's: it checks them
    // against each other (name, status and the trial dates from the hire
    // date) or they wait for the resignation's approval steps
    static const QStringList kNotOffered = {
        QStringLiteral("issue"),          QStringLiteral("emp_no"),       QStringLiteral("cz"),
        QStringLiteral("invisible"),      QStringLiteral("dept_no"),      QStringLiteral("deptment"),
        QStringLiteral("emp_name"),       QStringLiteral("emp_status"),   QStringLiteral("rz_date"),
        QStringLiteral("trialpriod"),     QStringLiteral("trialend"),     QStringLiteral("fullmemberdate"),
        QStringLiteral("workage"),        QStringLiteral("uncalatt"),     QStringLiteral("sqlz"),
        QStringLiteral("raw_approved"),   QStringLiteral("prepay_approved")};
    const QString f = field.trimmed();
    // a bed is given by check-in, the bed swap or the editor's bed picker,
    // one person to a bed; 入住日期 goes through the bed writer below
    if (DormStays::placeColumns().contains(f, Qt::CaseInsensitive) && f.compare(kDormIn, Qt::CaseInsensitive) != 0)
        return false;
    return !f.isEmpty() && !kNotOffered.contains(f, Qt::CaseInsensitive);
}

QVariant checkedValue(Database &db, const Column &c, const Input &in)
{
    const QString text = in.text.trimmed();
    switch (c.kind) {
    case Kind::Text:
        if (c.size > 0 && text.size() > c.size)
            throw Refused{QStringLiteral("该字段最多只能输入 %1 个字符!").arg(c.size)};
        // the account and the ID number are fields of the bank file's line
        if (const QString p = PersonRecord::lineTextProblem({{c.name, text}}); !p.isEmpty())
            throw Refused{p + QStringLiteral("，不能保存!")};
        // a pay style the readers do not know pays the person by nobody
        if (c.name.compare(QStringLiteral("paystyle"), Qt::CaseInsensitive) == 0 && !text.isEmpty()) {
            const QString style = PayStyle::normalized(text);
            if (style.isEmpty())
                throw Refused{QStringLiteral("发薪形式只能是：%1!").arg(PayStyle::choices().join(QStringLiteral("、")))};
            return style;
        }
        return text;
    case Kind::Integer: {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok) {
            // a number, but not a whole one
            if (Decimal::parse(text))
                throw Refused{QStringLiteral("该字段只允许输入整数!")};
            throw Refused{kNumbersOnly};
        }
        if (!c.is64 && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()))
            throw Refused{QStringLiteral("数值超出该字段的范围!")};
        return n;
    }
    case Kind::Decimal:
    case Kind::Real: {
        const std::optional<Decimal> d = Decimal::parse(text);
        if (!d || text.isEmpty())
            throw Refused{kNumbersOnly};
        if (c.kind == Kind::Real)
            return d->toString();
        QString value;
        try {
            value = d->toString(c.scale);
        } catch (const DecimalOverflow &) {
            throw Refused{QStringLiteral("数值超出该字段的范围!")};
        }
        // digits before the point must fit the column
        QString digits = value;
        digits.remove(u'-');
        const qsizetype point = digits.indexOf(u'.');
        const qsizetype whole = point < 0 ? digits.size() : point;
        if (whole > c.precision - c.scale && !(whole == 1 && digits.startsWith(u'0')))
            throw Refused{QStringLiteral("数值超出该字段的范围!")};
        return value;
    }
    case Kind::Date:
        if (!in.date.isValid())
            throw Refused{QStringLiteral("请输入正确的日期!")};
        return Dialect::dateToDb(db.kind(), in.date);
    case Kind::DateTime:
        if (!in.date.isValid())
            throw Refused{QStringLiteral("请输入正确的日期!")};
        return Dialect::dateTimeToDb(db.kind(), QDateTime(in.date, QTime(0, 0)));
    case Kind::Boolean:
        return in.flag ? 1 : 0;
    case Kind::Other:
        break;
    }
    throw Refused{QStringLiteral("该字段不能批量修改!")};
}

int apply(Database &db, const QString &table, const QString &keyField, const QVariantList &keys,
          const QString &field, const Input &in)
{
    if (!isOffered(field))
        throw Refused{QStringLiteral("该字段不能批量修改!")};
    const std::optional<Column> c = describe(db, table, field);
    if (!c)
        throw Refused{QStringLiteral("该字段不能批量修改!")};
    const bool personTable = table.compare(PersonRecord::tableName(), Qt::CaseInsensitive) == 0;
    // the monthly rent rate as typed, as the person editor takes it: never
    // rounded into the column
    if (personTable && c->name.compare(QStringLiteral("roomrate"), Qt::CaseInsensitive) == 0)
        if (const QString r = ChargeAmount::refusal(QVariant(in.text), QStringLiteral("月房租")); !r.isEmpty())
            throw Refused{r};
    const QVariant value = checkedValue(db, *c, in);
    const QString tableSql = Dialect::checkedIdentifier(table);
    const QString sql = QStringLiteral("update %1 set %2=? where %3 in (%4)")
                            .arg(tableSql, columnSql(c->name), columnSql(keyField));
    Transaction tx(db);
    // checked inside the transaction, under the locks: another workstation
    // may have given the card meanwhile
    if (personTable) {
        PersonRules::lock(db, c->name, value, keyField, keys);
        PersonRules::check(db, c->name, value, keyField, keys);
        PersonRules::checkPayeeLines(db, c->name, value, keyField, keys);
    }
    const std::optional<DayInputs::Reach> reach = personTable ? DayInputs::reachOf(c->name) : std::nullopt;
    const QStringList changed =
        reach ? DayInputs::changing(db, tableSql, *c, value, keyField, keys) : QStringList();
    if (personTable && c->name.compare(kDormIn, Qt::CaseInsensitive) == 0) {
        PersonRules::setCheckInDates(db, keyField, keys, in.date);
    } else {
        if (personTable && c->name.compare(kLiveOut, Qt::CaseInsensitive) == 0 && value.toString() == YesNo::yes())
            PersonRules::moveOut(db, keyField, keys, in.moveOut.isValid() ? in.moveOut : DormStays::today(db));
        forEachChunk(keys, [&](const QString &marks, const QVariantList &chunk) {
            db.exec(sql.arg(marks), QVariantList{value} + chunk);
        });
    }
    if (personTable)
        PersonRules::carryIntoOtherTables(db, c->name, keyField, keys);
    const int approvedKept = reach ? DayInputs::recompute(db, *reach, changed) : 0;
    tx.commit();
    TableChanges::announceAfterCommit(db, {table});
    return approvedKept;
}

}  // namespace BatchEdit
