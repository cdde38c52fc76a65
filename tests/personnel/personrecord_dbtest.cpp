// The person table of an account: its columns as the database reports them,
// and what a new person starts with.

#include "core/loginstate.h"
#include "core/termday.h"
#include "database/rowread.h"
#include "database/schemaops.h"
#include "personnel/personrecord.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_personnel_personrecord_dbtest {

namespace {

// Checks the person table from two sides: the column names and types the database's own catalogue
// reports, and the values a new person starts with. The helper in the fixture class turns either
// database's catalogue into one lower-case map, which the first test compares with a long list of
// expected names. The second test inserts a bare row and reads back what the column defaults
// filled in. The last one asks the program for its own starting values, so the defaults in the
// table and those in the code are both pinned here and have to be changed together.
class PersonRecordTest : public PersonnelDbTest {
protected:
    // Column name (lower case) -> type as the database's catalogue gives it.
    QHash<QString, QString> columnTypes()
    {
        QHash<QString, QString> out;
        const QString table = PersonRecord::tableName();
        // SQLite has no information_schema, so each kind of database needs its own query. Both
        // branches lower-case names and types, so callers can compare with plain lower-case
        // literals.
        if (t.kind() == DbKind::SQLite) {
            QSqlQuery q = db().exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (nextRow(q))
                out.insert(q.value(1).toString().toLower(), q.value(2).toString().toLower());
        } else {
            // Unquoted names are stored folded to lower case in this catalogue, hence
            // table.toLower(). The current_schema() filter keeps a table of the same name in
            // another schema out of the map.
            QSqlQuery q = db().exec(QStringLiteral("select column_name, data_type from information_schema.columns "
                                                   "where table_schema=current_schema() and table_name=?"),
                                    {table.toLower()});
            while (nextRow(q))
                out.insert(q.value(0).toString().toLower(), q.value(1).toString().toLower());
        }
        return out;
    }
};

TEST_F(PersonRecordTest, EveryColumnOfThePersonFileExists)
{
    // Names must be written in lower case here, because the map's keys are lower-cased and the
    // lookup is case-sensitive.
    QStringList expected = {
        u"issue"_qs, u"emp_no"_qs, u"cz"_qs, u"cz_date"_qs, u"reason"_qs, u"resigntype"_qs, u"invisible"_qs,
        u"approved"_qs, u"sdfapproved"_qs, u"raw_approved"_qs, u"prepay_approved"_qs, u"workage"_qs, u"in_date"_qs,
        u"lastkl"_qs, u"currkl"_qs, u"photo"_qs, u"isoauser"_qs, u"contok"_qs, u"contyear"_qs, u"contfrom"_qs,
        u"contto"_qs, u"emp_status"_qs, u"emp_name"_qs, u"sex"_qs, u"sfz_no"_qs, u"sfz_date"_qs, u"birth"_qs,
        u"edu"_qs, u"nation"_qs, u"jg"_qs, u"address"_qs, u"dept_no"_qs, u"deptment"_qs, u"jsz_date"_qs,
        u"zzz_date"_qs, u"zw_name"_qs, u"card_no"_qs, u"gz_name"_qs, u"rz_date"_qs, u"memo"_qs, u"trialpriod"_qs,
        u"trialend"_qs, u"fullmemberdate"_qs, u"sqlzend"_qs, u"sqlz"_qs, u"uncalatt"_qs, u"freecard"_qs,
        u"finger_no"_qs, u"team_no"_qs, u"team_name"_qs, u"title"_qs, u"college"_qs, u"major"_qs, u"empstyle"_qs,
        u"workagedate"_qs, u"rlyear"_qs, u"rlname"_qs, u"tel"_qs, u"res"_qs, u"mobile"_qs, u"fax"_qs, u"email"_qs,
        u"spousename"_qs, u"spousezy"_qs, u"kids"_qs, u"marital"_qs, u"shortno"_qs, u"qq"_qs, u"msn"_qs,
        u"intraducer"_qs, u"skillscomputer"_qs, u"skills1"_qs, u"skills2"_qs, u"english_s"_qs, u"cantonese_s"_qs,
        u"putohua_s"_qs, u"english_w"_qs, u"cantonese_w"_qs, u"putohua_w"_qs, u"dorm_no"_qs, u"room_no"_qs,
        u"bed_no"_qs, u"bedstyle"_qs, u"dormin_date"_qs, u"eat_no"_qs, u"roomrent"_qs, u"roomrate"_qs, u"liveout"_qs,
        u"khotwater"_qs, u"kcoolwater"_qs, u"kelect"_qs, u"kroom"_qs, u"roomheader"_qs, u"bank_no"_qs,
        u"salary"_qs, u"paytype"_qs, u"overflag"_qs, u"accname"_qs, u"accname_k"_qs, u"paystyle"_qs, u"bank"_qs,
        u"teamschelock"_qs,
    };
    for (int d = 0; d <= 6; ++d)
        expected << u"week%1"_qs.arg(d);
    // Gives 62 names, in pairs: d1 and d1k up to d31 and d31k.
    for (int d = 1; d <= 31; ++d)
        expected << u"d%1"_qs.arg(d) << u"d%1k"_qs.arg(d);
    // Seven stems with six endings give 42 names, such as bx_yanglaook and bx_yanglaofrom.
    for (const QString stem : {u"bx_yanglao"_qs, u"bx_gongshang"_qs, u"bx_born"_qs, u"bx_yiliao"_qs, u"bx_yiwai"_qs,
                               u"bx_shiye"_qs, u"bx_gongji"_qs})
        for (const QString part : {u"ok"_qs, u"no"_qs, u"from"_qs, u"to"_qs, u"per"_qs, u"unit"_qs})
            expected << stem + part;

    const QHash<QString, QString> types = columnTypes();
    // EXPECT rather than ASSERT, so one run lists every missing column by name.
    for (const QString &c : expected)
        EXPECT_TRUE(types.contains(c)) << c.toStdString();
    // Dates are days, amounts exact.
    for (const QString c : {u"in_date"_qs, u"rz_date"_qs, u"birth"_qs, u"bx_bornfrom"_qs, u"dormin_date"_qs})
        EXPECT_EQ(types.value(c), u"date"_qs) << c.toStdString();
    // Only the start is compared, since SQLite reports the type as declared, possibly with
    // precision and scale, while information_schema gives the bare word.
    for (const QString c : {u"salary"_qs, u"roomrent"_qs, u"roomrate"_qs, u"bx_yiwaiper"_qs, u"workage"_qs})
        EXPECT_TRUE(types.value(c).startsWith(u"numeric"_qs)) << c.toStdString();
}

TEST_F(PersonRecordTest, AFreshRowHasTheDefaultsOfANewPerson)
{
    const QString table = PersonRecord::tableName();
    // Only emp_no is given, so whatever else the row holds comes from the table's column defaults.
    db().exec(QStringLiteral("insert into %1 (emp_no) values ('N001')").arg(table));
    QSqlQuery q = db().query(QStringLiteral("select * from %1 where emp_no='N001'").arg(table));
    ASSERT_TRUE(nextRow(q));
    const QSqlRecord rec = q.record();
    // Lower-casing the name lets the lists below use mixed case, such as ContOK.
    auto value = [&](const QString &name) { return q.value(rec.indexOf(name.toLower())); };
    auto text = [&](const QString &name) { return value(name).toString(); };

    struct Expect {
        QString column;
        QString value;
    };
    const QString yes = u"是"_qs, no = u"否"_qs;
    QList<Expect> texts = {
        {u"sex"_qs, u"男"_qs},       {u"emp_status"_qs, u"试用"_qs}, {u"isoauser"_qs, no},  {u"ContOK"_qs, no},
        {u"sqlz"_qs, no},            {u"uncalatt"_qs, no},           {u"liveout"_qs, no},   {u"khotwater"_qs, yes},
        {u"kcoolwater"_qs, yes},     {u"kelect"_qs, yes},            {u"kroom"_qs, yes},    {u"roomheader"_qs, no},
        {u"overflag"_qs, no},        {u"week0"_qs, yes},             {u"week6"_qs, yes},    {u"raw_Approved"_qs, no},
        {u"prepay_Approved"_qs, no},
    };
    // week1 to week5 start as 否, while week0 and week6, listed above, start as 是.
    for (int d = 1; d <= 5; ++d)
        texts << Expect{u"week%1"_qs.arg(d), no};
    for (const QString stem : {u"BX_YangLao"_qs, u"BX_GongShang"_qs, u"BX_Born"_qs, u"BX_YiLiao"_qs, u"BX_YiWai"_qs,
                               u"BX_ShiYe"_qs, u"BX_GongJi"_qs})
        texts << Expect{stem + u"OK"_qs, no};
    for (const Expect &e : texts)
        EXPECT_EQ(text(e.column), e.value) << e.column.toStdString();
    // A null also reads as empty text, so both conditions are needed to show that the default is
    // an empty string.
    EXPECT_TRUE(!value(u"card_no"_qs).isNull() && text(u"card_no"_qs).isEmpty());

    QStringList zeros = {u"cz"_qs, u"invisible"_qs, u"approved"_qs, u"sdfapproved"_qs, u"lastkl"_qs, u"currkl"_qs,
                         u"salary"_qs, u"roomrent"_qs, u"roomrate"_qs};
    for (const QString stem : {u"BX_YangLao"_qs, u"BX_GongShang"_qs, u"BX_Born"_qs, u"BX_YiLiao"_qs, u"BX_YiWai"_qs,
                               u"BX_ShiYe"_qs, u"BX_GongJi"_qs})
        zeros << stem + u"Per"_qs << stem + u"Unit"_qs;
    for (const QString &c : zeros) {
        // A null would convert to 0.0 and pass the next check, so it is ruled out first.
        EXPECT_FALSE(value(c).isNull()) << c.toStdString();
        // Compared as a number, because the text of a zero may be 0 or 0.00 depending on the
        // column's scale.
        EXPECT_EQ(text(c).toDouble(), 0.0) << c.toStdString();
    }
    // No default: null until the editor or another module fills them.
    for (const QString c : {u"emp_name"_qs, u"freecard"_qs, u"team_no"_qs, u"birth"_qs, u"trialpriod"_qs, u"d1"_qs})
        EXPECT_TRUE(value(c).isNull()) << c.toStdString();
}

TEST_F(PersonRecordTest, TheEditorStartsANewPersonTodayWithTheTableDefaults)
{
    // A fixed day passed in as today keeps the date checks independent of the clock.
    const QDate today(2004, 1, 15);
    const QVariantMap d = PersonRecord::defaults(today);
    EXPECT_EQ(d.value(u"in_date"_qs).toDate(), today);
    EXPECT_EQ(d.value(u"rz_date"_qs).toDate(), today);
    EXPECT_EQ(d.value(u"sex"_qs).toString(), u"男"_qs);
    EXPECT_EQ(d.value(u"emp_status"_qs).toString(), u"试用"_qs);
    EXPECT_EQ(d.value(u"week0"_qs).toString(), u"是"_qs);
    EXPECT_EQ(d.value(u"week3"_qs).toString(), u"否"_qs);
    EXPECT_EQ(d.value(u"kroom"_qs).toString(), u"是"_qs);
    EXPECT_EQ(d.value(u"cz"_qs).toInt(), 0);
    // The defaults must leave these two keys out altogether, not merely empty.
    EXPECT_FALSE(d.contains(u"issue"_qs));
    EXPECT_FALSE(d.contains(u"emp_no"_qs));

    // The row already has its number, and filling in the defaults must leave that value as it is.
    QVariantMap row{{u"emp_no"_qs, u"N002"_qs}};
    AppendPersonDefaults(row);
    EXPECT_EQ(row.value(u"emp_no"_qs).toString(), u"N002"_qs);
    // the hire date is today, or the last day of the account's term when today lies outside it
    EXPECT_EQ(row.value(u"rz_date"_qs).toDate(), DayInTerm(dmsys.serverNow().date(), AccountTermFrom, AccountTermTo));
    EXPECT_EQ(row.value(u"liveout"_qs).toString(), u"否"_qs);
}

}  // namespace

}  // namespace testfile_personnel_personrecord_dbtest
