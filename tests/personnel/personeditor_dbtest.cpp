// The person editor's logic: ID numbers, trial period, the checks of 保存 in
// their order, the save, and the photo file.

#include "core/accounttables.h"
#include "core/dormstays.h"
#include "database/dberror.h"
#include "personnel/personeditor.h"
#include "personnel/personrecord.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testfile_personnel_personeditor_dbtest {

namespace {

using namespace PersonEditor;

TEST(PersonIdNumber, FifteenAndEighteenDigits)
{
    const struct { QString number; bool recognised; QString sex; QDate birth; bool error; } cases[] = {
        {u"430102850615123"_qs, true, u"男"_qs, QDate(1985, 6, 15), false},
        {u"43010219900630002X"_qs, true, u"女"_qs, QDate(1990, 6, 30), false},
        {u" 430102199006300110 "_qs, true, u"男"_qs, QDate(1990, 6, 30), false},
        {u"43010219900630011"_qs, false, {}, {}, false},      // 17 characters: nothing
        {u"43010219900230011X"_qs, false, {}, {}, true},      // 30 February
        {u"430102850015123"_qs, false, {}, {}, true},         // month 0
        {u"4301021990063001AX"_qs, false, {}, {}, true},      // sex character a letter
        {u"43010285061512A"_qs, false, {}, {}, true},
        {u"430102+9900630011"_qs, false, {}, {}, false},      // 17 again
        {u"4301021-900630011X"_qs, false, {}, {}, true},      // sign in the year
    };
    for (const auto &c : cases) {
        const IdNumber id = parseIdNumber(c.number);
        EXPECT_EQ(id.recognised, c.recognised) << c.number.toStdString();
        EXPECT_EQ(!id.error.isEmpty(), c.error) << c.number.toStdString();
        if (c.recognised) {
            EXPECT_EQ(id.sex, c.sex);
            EXPECT_EQ(id.birth, c.birth);
            EXPECT_EQ(id.province, u"43"_qs);
            EXPECT_EQ(id.area, u"430102"_qs);
        }
    }
}

TEST(PersonTrial, RegularFromTheFirstOfAMonth)
{
    const QDate today(2025, 6, 1);
    // hired on the 20th, 3 months: the trial ends on the 20th, regular from the next month's first
    Trial t = trialPeriod(3, QDate(2025, 1, 20), today);
    EXPECT_EQ(t.trialEnd.toDate(), QDate(2025, 4, 20));
    EXPECT_EQ(t.fullMemberDate.toDate(), QDate(2025, 5, 1));
    EXPECT_EQ(t.status, u"转正"_qs);
    // a trial ending on the 15th: regular from the first of that month
    t = trialPeriod(3, QDate(2025, 3, 15), today);
    EXPECT_EQ(t.fullMemberDate.toDate(), QDate(2025, 6, 1));
    EXPECT_EQ(t.status, u"转正"_qs);
    t = trialPeriod(3, QDate(2025, 3, 16), today);
    EXPECT_EQ(t.fullMemberDate.toDate(), QDate(2025, 7, 1));
    EXPECT_EQ(t.status, u"试用"_qs);
    // no trial: regular once hired
    t = trialPeriod(QVariant(), QDate(2025, 6, 1), today);
    EXPECT_TRUE(t.trialEnd.isNull());
    EXPECT_TRUE(t.fullMemberDate.isNull());
    EXPECT_EQ(t.status, u"转正"_qs);
    EXPECT_EQ(trialPeriod(0, QDate(2025, 6, 2), today).status, u"试用"_qs);
    EXPECT_EQ(trialPeriod(3, QDate(), today).status, u"试用"_qs);

    QVariantMap row{{u"trialpriod"_qs, 3}, {u"trialend"_qs, QDate(2000, 1, 1)}};
    applyTrialPeriod(row, today);  // no hire date: the dates stay
    EXPECT_EQ(row.value(u"trialend"_qs).toDate(), QDate(2000, 1, 1));
    EXPECT_EQ(row.value(u"emp_status"_qs).toString(), u"试用"_qs);
}

TEST(PersonPhoto, NameComesFromTheNumberOnly)
{
    EXPECT_EQ(photoFileName(u"A001"_qs, u"/home/x/me.JPG"_qs), u"A001.jpg"_qs);
    EXPECT_EQ(photoFileName(u"../../etc/passwd"_qs, u"a.png"_qs), u"______etc_passwd.png"_qs);
    EXPECT_EQ(photoFileName(u"A001"_qs, u"a.sh"_qs), QString());
    EXPECT_EQ(photoFileName(u"  "_qs, u"a.bmp"_qs), QString());

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"photos"_qs);
    QDir().mkpath(folder);
    const QString source = dir.filePath(u"chosen.png"_qs);
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("png");
    f.close();
    EXPECT_EQ(copyPhoto(source, folder, u"../A1"_qs), u"___A1.png"_qs);
    EXPECT_TRUE(QFile::exists(folder + u"/___A1.png"_qs));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"A1.png"_qs)));
    EXPECT_THROW(copyPhoto(source, dir.filePath(u"missing"_qs), u"A1"_qs), DbError);
}

TEST(PersonPhoto, PlanningCopiesNothingAndAFailedCopyKeepsTheOldPicture)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"photos"_qs);
    QDir().mkpath(folder);
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto read = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write(folder + u"/A1.png"_qs, "old");
    const QString source = dir.filePath(u"new.png"_qs);
    write(source, "new");
    EXPECT_EQ(plannedPhotoName(source, folder, u" A1 "_qs), u"A1.png"_qs);
    EXPECT_EQ(read(folder + u"/A1.png"_qs), QByteArray("old"));
    EXPECT_THROW(plannedPhotoName(dir.filePath(u"gone.png"_qs), folder, u"A1"_qs), DbError);
    EXPECT_THROW(plannedPhotoName(source, folder, u""_qs), DbError);

    EXPECT_THROW(copyPhoto(dir.filePath(u"gone.png"_qs), folder, u"A1"_qs), DbError);
    EXPECT_EQ(read(folder + u"/A1.png"_qs), QByteArray("old"));
    EXPECT_EQ(copyPhoto(source, folder, u"A1"_qs), u"A1.png"_qs);
    EXPECT_EQ(read(folder + u"/A1.png"_qs), QByteArray("new"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"A1.png"_qs});

    EXPECT_THROW(cardPhotoFile(dir.path()), DbError);
    write(dir.filePath(u"zp.bmp"_qs), "bmp");
    EXPECT_EQ(cardPhotoFile(dir.path()), dir.filePath(u"zp.bmp"_qs));
}

class PersonEditorTest : public PersonnelDbTest {
protected:
    QVariantMap newPerson(const QString &no, const QString &name)
    {
        QVariantMap row;
        AppendPersonDefaults(row);
        row.insert(u"emp_no"_qs, no);
        row.insert(u"emp_name"_qs, name);
        return row;
    }
    QString firstProblem(const QVariantMap &row, const QVariantMap &original = {}, bool inserting = true)
    {
        const auto p = checkForSave(db(), row, original, inserting);
        return p ? p->message : QString();
    }
    const QDate kToday{2025, 6, 1};
};

TEST_F(PersonEditorTest, ChecksInOrder)
{
    addPerson(db(), u"001"_qs, u"张三"_qs, {{u"finger_no"_qs, u"F1"_qs}, {u"card_no"_qs, u"C1"_qs}});
    addPerson(db(), u"009"_qs, u"李四"_qs, {{u"cz"_qs, 1}, {u"card_no"_qs, u"C9"_qs}});

    QVariantMap row = newPerson(u""_qs, u""_qs);
    row.insert(u"sex"_qs, QVariant());
    row.insert(u"rz_date"_qs, QVariant());
    EXPECT_EQ(firstProblem(row), u"请输入工号!"_qs);
    row.insert(u"emp_no"_qs, u"001"_qs);
    EXPECT_EQ(firstProblem(row), u"请输入姓名!"_qs);
    row.insert(u"emp_name"_qs, u"张三"_qs);
    EXPECT_EQ(firstProblem(row), u"请选择性别!"_qs);
    row.insert(u"sex"_qs, u"男"_qs);
    EXPECT_EQ(firstProblem(row), u"请输入入职日期!"_qs);
    row.insert(u"rz_date"_qs, kToday);
    EXPECT_EQ(firstProblem(row), u"该工号已经存在!"_qs);
    row.insert(u"emp_no"_qs, u"009"_qs);  // a resigned person's number may be reused
    row.insert(u"finger_no"_qs, u"F1"_qs);
    EXPECT_EQ(firstProblem(row), u"考勤登记号已经存在!"_qs);
    row.insert(u"finger_no"_qs, u" "_qs);
    row.insert(u"card_no"_qs, u"C1"_qs);
    EXPECT_EQ(firstProblem(row), u"卡号已经存在!"_qs);
    row.insert(u"card_no"_qs, u"C9"_qs);
    EXPECT_EQ(firstProblem(row), u"姓名已经存在！如果是同名，请加以区别：如张三（大）、张三（小）"_qs);
    row.insert(u"emp_name"_qs, u"张三（小）"_qs);
    EXPECT_EQ(firstProblem(row), QString());
}

TEST_F(PersonEditorTest, EditWithoutChangesRunsNoDuplicateCheck)
{
    const qint64 p = addPerson(db(), u"001"_qs, u"张三"_qs, {{u"card_no"_qs, u"C1"_qs}, {u"rz_date"_qs, kToday}});
    addPerson(db(), u"002"_qs, u"张三"_qs, {{u"card_no"_qs, u"C1"_qs}});
    const QVariantMap original{{u"issue"_qs, p}, {u"emp_no"_qs, u"001"_qs}, {u"emp_name"_qs, u"张三"_qs},
                               {u"card_no"_qs, u"C1"_qs}, {u"sex"_qs, u"男"_qs}, {u"rz_date"_qs, kToday}};
    EXPECT_EQ(firstProblem(original, original, false), QString());
    QVariantMap renumbered = original;
    renumbered.insert(u"emp_no"_qs, u"002"_qs);
    EXPECT_EQ(firstProblem(renumbered, original, false), u"该工号已经存在!"_qs);
}

TEST_F(PersonEditorTest, BlanksAroundNumbersAndNamesDoNotHideADuplicate)
{
    // stored with blanks at the end, as older rows may be
    addPerson(db(), u"E001 "_qs, u"张三 "_qs, {{u"finger_no"_qs, u"F1 "_qs}, {u"card_no"_qs, u"C1 "_qs}});
    const struct {
        const char *column;
        QString typed;
        QString problem;
    } cases[] = {
        {"emp_no", u"E001"_qs, u"该工号已经存在!"_qs},
        {"emp_no", u" E001  "_qs, u"该工号已经存在!"_qs},
        {"finger_no", u"F1"_qs, u"考勤登记号已经存在!"_qs},
        {"card_no", u"C1 "_qs, u"卡号已经存在!"_qs},
        {"emp_name", u"张三"_qs, u"姓名已经存在！如果是同名，请加以区别：如张三（大）、张三（小）"_qs},
    };
    for (const auto &c : cases) {
        QVariantMap row = newPerson(u"E002"_qs, u"李四"_qs);
        row.insert(u"rz_date"_qs, kToday);
        row.insert(QLatin1String(c.column), c.typed);
        EXPECT_EQ(firstProblem(row), c.problem) << c.column << " " << c.typed.toStdString();
    }
}

TEST_F(PersonEditorTest, TrimsTheKeyTextsAndAnInsertReturnsItsOwnIssue)
{
    QVariantMap row = newPerson(u" Z1 "_qs, u"赵六 "_qs);
    row.insert(u"card_no"_qs, u"C7 "_qs);
    row.insert(u"finger_no"_qs, u" 77"_qs);
    row.insert(u"memo"_qs, u" kept "_qs);
    row.insert(u"sfz_no"_qs, QVariant());
    trimKeyTexts(row);
    EXPECT_EQ(row.value(u"emp_no"_qs).toString(), u"Z1"_qs);
    EXPECT_EQ(row.value(u"emp_name"_qs).toString(), u"赵六"_qs);
    EXPECT_EQ(row.value(u"card_no"_qs).toString(), u"C7"_qs);
    EXPECT_EQ(row.value(u"finger_no"_qs).toString(), u"77"_qs);
    EXPECT_EQ(row.value(u"memo"_qs).toString(), u" kept "_qs);  // other columns as typed
    EXPECT_TRUE(row.value(u"sfz_no"_qs).isNull());

    // save trims by itself and takes the issue from its own insert
    const qint64 older = addPerson(db(), u"Z1"_qs, u"离职的"_qs, {{u"cz"_qs, 1}});
    QVariantMap untrimmed = newPerson(u"Z1 "_qs, u"赵六 "_qs);
    untrimmed.insert(u"rz_date"_qs, kToday);
    const qint64 issue = save(db(), untrimmed, {}, true, kToday);
    ASSERT_GT(issue, older);
    EXPECT_EQ(personValue(db(), issue, u"emp_no"_qs).toString(), u"Z1"_qs);
    EXPECT_EQ(personValue(db(), issue, u"emp_name"_qs).toString(), u"赵六"_qs);
}

// A bank file carries the number, the name, the account and the ID number
// each as one field of a line: a line break, a carriage return, a tab or
// another control character in one of them is refused by the check, naming
// the field, and by the save itself, which then writes nothing; an edit
// meets the same refusal. A control character in a column no file line
// carries (the address) is left as typed.
TEST_F(PersonEditorTest, TextsAFileLineCannotCarryAreRefused)
{
    struct Case {
        const char *column;
        QString value;
        Field field;
        QString message;
    };
    const Case cases[] = {
        {"emp_name", u"李四\r\n9999,假人,88888.88"_qs, Field::Name, u"姓名含有回车符，不能保存!"_qs},
        {"emp_name", u"李\t四"_qs, Field::Name, u"姓名含有制表符，不能保存!"_qs},
        {"emp_no", u"1\n00"_qs, Field::Number, u"工号含有换行符，不能保存!"_qs},
        {"bank_no", u"6222\r0202"_qs, Field::BankNo, u"银行帐号含有回车符，不能保存!"_qs},
        {"bank_no", u"6222\u00010202"_qs, Field::BankNo, u"银行帐号含有控制字符U+0001，不能保存!"_qs},
        {"sfz_no", u"430102\t19900630002X"_qs, Field::IdNumber, u"身份证号含有制表符，不能保存!"_qs},
    };
    const qint64 kept = addPerson(db(), u"200"_qs, u"赵六"_qs, {{u"rz_date"_qs, kToday}});
    const QVariantMap original = readPerson(db(), kept);
    const auto persons = [this] {
        return db().scalar(u"select count(*) from %1"_qs.arg(PersonRecord::tableName())).toInt();
    };
    const int before = persons();
    for (const Case &c : cases) {
        QVariantMap row = newPerson(u"100"_qs, u"王五"_qs);
        row.insert(QLatin1String(c.column), c.value);
        const auto p = checkForSave(db(), row, {}, true);
        ASSERT_TRUE(p) << c.column;
        EXPECT_EQ(p->field, c.field) << c.column;
        EXPECT_EQ(p->message, c.message) << c.column;
        try {
            save(db(), row, {}, true, kToday);
            ADD_FAILURE() << "saved " << c.column;
        } catch (const SaveRefused &r) {
            EXPECT_EQ(r.problem.message, c.message) << c.column;
        }
        QVariantMap edited = original;
        edited.insert(QLatin1String(c.column), c.value);
        EXPECT_EQ(firstProblem(edited, original, false), c.message) << c.column;
        EXPECT_THROW(save(db(), edited, original, false, kToday), SaveRefused) << c.column;
    }
    EXPECT_EQ(persons(), before);
    EXPECT_EQ(readPerson(db(), kept), original);

    QVariantMap row = newPerson(u"100"_qs, u"王五"_qs);
    row.insert(u"address"_qs, u"一号楼\r\n三单元"_qs);
    row.insert(u"bank_no"_qs, u"6222 0202"_qs);  // blanks are text
    EXPECT_EQ(firstProblem(row), QString());

    // paid by a bank whose file separates its parts by commas: a comma in
    // a value would split it; paid in cash, or by a bank of blanks, it is text
    db().exec(u"update paybank set separator=? where bank=?"_qs, {u"逗号"_qs, u"中国工商银行"_qs});
    db().exec(u"update paybank set separator=? where bank=?"_qs, {u"空格"_qs, u"中国银行"_qs});
    row.insert(u"emp_name"_qs, u"张,三"_qs);
    row.insert(u"bank"_qs, u"中国工商银行"_qs);
    row.insert(u"paystyle"_qs, u"银行代发"_qs);
    const auto p = checkForSave(db(), row, {}, true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->field, Field::Name);
    EXPECT_EQ(p->message, u"姓名含有分隔符“,”（代发银行“中国工商银行”的代发格式用它分隔各项），不能保存!"_qs);
    EXPECT_THROW(save(db(), row, {}, true, kToday), SaveRefused);
    row.insert(u"bank"_qs, u"中国银行"_qs);
    EXPECT_EQ(firstProblem(row), u"银行帐号含有分隔符“ ”（代发银行“中国银行”的代发格式用它分隔各项），不能保存!"_qs);
    row.insert(u"paystyle"_qs, u"发现金"_qs);
    EXPECT_EQ(firstProblem(row), QString());
    EXPECT_EQ(persons(), before);
    EXPECT_GT(save(db(), row, {}, true, kToday), 0);
}

TEST_F(PersonEditorTest, SaveInsertsAndUpdates)
{
    QVariantMap row = newPerson(u"100"_qs, u"王五"_qs);
    row.insert(u"sfz_no"_qs, u"43010219900630002X"_qs);
    EXPECT_EQ(applyIdNumber(db(), row), QString());
    row.insert(u"rz_date"_qs, QDate(2024, 12, 1));
    row.insert(u"not_a_column; drop table x"_qs, 1);  // never reaches the SQL
    const qint64 issue = save(db(), row, {}, true, kToday);
    ASSERT_GT(issue, 0);
    EXPECT_EQ(personValue(db(), issue, u"sex"_qs).toString(), u"女"_qs);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), issue, u"birth"_qs)), QDate(1990, 6, 30));

    const QVariantMap original = row;
    row.insert(u"issue"_qs, issue);
    row.insert(u"emp_name"_qs, u"王六"_qs);
    save(db(), row, original, false, kToday);
    EXPECT_EQ(personValue(db(), issue, u"emp_name"_qs).toString(), u"王六"_qs);
    EXPECT_DOUBLE_EQ(personValue(db(), issue, u"workage"_qs).toDouble(), 0.5);

    QVariantMap bad = newPerson(u"101"_qs, u"x"_qs);
    bad.insert(u"sfz_no"_qs, u"43010219900230011X"_qs);
    EXPECT_FALSE(applyIdNumber(db(), bad).isEmpty());
    EXPECT_EQ(bad.value(u"birth"_qs), QVariant());
}

// Native place and address come from the division codes of the install
// image, codes given up long ago included: older ID numbers still carry them.
TEST_F(PersonEditorTest, IdNumberFillsSexBirthNativePlaceAndAddress)
{
    const struct { QString number; QString sex; QDate birth; QString jg; QString address; } cases[] = {
        {u"440305199003071234"_qs, u"男"_qs, QDate(1990, 3, 7), u"广东"_qs, u"广东省深圳市南山区"_qs},
        {u"110102850615124"_qs, u"女"_qs, QDate(1985, 6, 15), u"北京"_qs, u"北京市西城区"_qs},
        // 崇文区, merged into 东城区 in 2010
        {u"11010319751231001X"_qs, u"男"_qs, QDate(1975, 12, 31), u"北京"_qs, u"北京市崇文区"_qs},
        // 邯郸地区's 邯郸市 of the 1980s, on a 15-digit number
        {u"132101800101002"_qs, u"女"_qs, QDate(1980, 1, 1), u"河北"_qs, u"河北省邯郸地区邯郸市"_qs},
        // Hainan before it became a province: the native place is the province of the code
        {u"442221198207150026"_qs, u"女"_qs, QDate(1982, 7, 15), u"广东"_qs, u"广东省海南黎族苗族自治州崖县"_qs},
        {u"450103640229571"_qs, u"男"_qs, QDate(1964, 2, 29), u"广西"_qs, u"广西壮族自治区南宁市青秀区"_qs},
        // no province 99: both stay empty; a known province with an unknown county
        {u"990101199001011234"_qs, u"男"_qs, QDate(1990, 1, 1), QString(), QString()},
        {u"449999900101002"_qs, u"女"_qs, QDate(1990, 1, 1), u"广东"_qs, QString()},
    };
    for (const auto &c : cases) {
        QVariantMap row = newPerson(u"1"_qs, u"x"_qs);
        row.insert(u"jg"_qs, u"湖南"_qs);  // typed before: replaced, also by nothing
        row.insert(u"address"_qs, u"旧地址"_qs);
        row.insert(u"sfz_no"_qs, c.number);
        EXPECT_EQ(applyIdNumber(db(), row), QString()) << c.number.toStdString();
        EXPECT_EQ(row.value(u"sex"_qs).toString(), c.sex) << c.number.toStdString();
        EXPECT_EQ(row.value(u"birth"_qs).toDate(), c.birth) << c.number.toStdString();
        EXPECT_EQ(row.value(u"jg"_qs).toString(), c.jg) << c.number.toStdString();
        EXPECT_EQ(row.value(u"address"_qs).toString(), c.address) << c.number.toStdString();
    }
}

TEST_F(PersonEditorTest, AnUpdateWritesOnlyWhatChanged)
{
    const qint64 p = addPerson(db(), u"001"_qs, u"张三"_qs, {{u"rz_date"_qs, kToday}, {u"d1"_qs, u"A01"_qs}});
    const QVariantMap original{{u"issue"_qs, p},          {u"emp_no"_qs, u"001"_qs}, {u"emp_name"_qs, u"张三"_qs},
                               {u"sex"_qs, u"男"_qs},      {u"rz_date"_qs, kToday},   {u"d1"_qs, u"A01"_qs}};
    // the schedule window changes the person while the editor is open
    db().exec(u"update %1 set d1='B02' where issue=?"_qs.arg(PersonRecord::tableName()), {p});
    QVariantMap row = original;
    row.insert(u"emp_name"_qs, u"张四"_qs);
    save(db(), row, original, false, kToday);
    EXPECT_EQ(personValue(db(), p, u"emp_name"_qs).toString(), u"张四"_qs);
    EXPECT_EQ(personValue(db(), p, u"d1"_qs).toString(), u"B02"_qs);
    // nothing changed: still a sound save
    save(db(), row, row, false, kToday);
    EXPECT_EQ(personValue(db(), p, u"emp_name"_qs).toString(), u"张四"_qs);
}

}  // namespace

namespace {

// The default shift, the weekly rest and the hire date decide the person's
// days; both books read them, so a change computes the account's days of
// the person again in both. Other columns compute nothing.
TEST_F(PersonEditorTest, ANewDefaultShiftOrRestComputesThePersonsDaysInBothBooks)
{
    const qint64 p = addPerson(db(), u"001"_qs, u"张三"_qs, {});
    const QVariantMap original = readPerson(db(), p);
    auto rows = [&](const QString &code) {
        return db().scalar(u"select count(*) from attendrec%1 where emp_no='001'"_qs.arg(code)).toInt();
    };
    const QString a = AccountCode.left(6), b = AccountCode.left(6) + u"K"_qs;
    const auto [termFrom, termTo] = Accounts::termOf(db(), AcctCode(a));
    const int termDays = int(termFrom.daysTo(termTo)) + 1;

    QVariantMap renamed = original;
    renamed.insert(u"emp_name"_qs, u"张四"_qs);
    save(db(), renamed, original, false, kToday);
    EXPECT_EQ(rows(a), 0);

    for (const auto &[column, value] : {std::pair{u"team_no"_qs, QVariant(u"X1"_qs)},
                                        std::pair{u"week3"_qs, QVariant(u"是"_qs)}}) {
        SCOPED_TRACE(column.toStdString());
        db().exec(u"delete from attendrec%1"_qs.arg(a));
        db().exec(u"delete from attendrec%1"_qs.arg(b));
        const QVariantMap before = readPerson(db(), p);
        QVariantMap row = before;
        row.insert(column, value);
        int kept = -1;
        save(db(), row, before, false, kToday, &kept);
        EXPECT_EQ(kept, 0);
        EXPECT_EQ(rows(a), termDays);
        EXPECT_EQ(rows(b), termDays);
    }
}

}  // namespace

namespace {

// A bed picked in the editor is a check-in from its date for a new person,
// and a move on the date picked for one who lives elsewhere; a changed
// 入住日期 moves the first day of the present stay (and the end of the one
// before). The stays follow the saved row.
TEST_F(PersonEditorTest, ABedPickedInTheEditorBecomesTheStays)
{
    auto placed = [](QVariantMap row, const QString &room, const QDate &day) {
        row.insert(u"dorm_no"_qs, u"A栋"_qs);
        row.insert(u"room_no"_qs, room);
        row.insert(u"bed_no"_qs, u"1"_qs);
        row.insert(u"bedstyle"_qs, u"单"_qs);
        row.insert(u"dormin_date"_qs, day);
        row.insert(u"checkin"_qs, u"是"_qs);
        return row;
    };
    QVariantMap row = placed(newPerson(u"300"_qs, u"住宿"_qs), u"101"_qs, QDate(2025, 5, 3));
    const qint64 issue = save(db(), row, {}, true, kToday);
    row.insert(u"issue"_qs, issue);
    DormStays stays(db(), AccountTables::current());
    auto text = [&] {
        QStringList out;
        for (const DormStay &s : stays.ofPerson(issue))
            out << s.bed.room + u':' + s.from.toString(Qt::ISODate) + u'-' + s.to.toString(Qt::ISODate);
        return out.join(u' ');
    };
    EXPECT_EQ(text(), u"101:2025-05-03-"_qs);

    QVariantMap moved = placed(row, u"102"_qs, QDate(2025, 5, 20));
    save(db(), moved, row, false, kToday);
    EXPECT_EQ(text(), u"101:2025-05-03-2025-05-19 102:2025-05-20-"_qs);

    // the move's day corrected: the stay before ends the day before it
    QVariantMap redated = moved;
    redated.insert(u"dormin_date"_qs, QDate(2025, 5, 25));
    save(db(), redated, moved, false, kToday);
    EXPECT_EQ(text(), u"101:2025-05-03-2025-05-24 102:2025-05-25-"_qs);
}

}  // namespace

}  // namespace testfile_personnel_personeditor_dbtest
