// The pay import over the committed workbooks (the same sheet as .xlsx and
// .xls, see data/make_payimport_books.py) and tab text written here: rows
// found by number or by name, a name of two persons, an unknown number, a
// blank row and a blank first cell, cells that are no number; values
// rounded to the item's decimals; the closing message; refusals before any
// write; a row the database refuses and another workstation's lock leave
// nothing stored.

#include "database/columnops.h"
#include "database/database.h"
#include "kernel/decimal.h"
#include "payroll/payimport.h"
#include "platform/spreadsheet/xlsxbook.h"
#include "tests/common/xlsxparts.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_payroll_payimport_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using Payroll::ImportMapRow;
using Payroll::ImportMatch;
using Payroll::ImportSkip;
using Payroll::PayImport;
using Payroll::PayImportRequest;
using Payroll::PayImportResult;

namespace {

const QStringList kHeaders{u"工号"_s, u"姓名"_s, u"岗位工资"_s, u"奖金"_s, u"补贴"_s};
const QStringList kItems{u"岗位工资"_s, u"奖金"_s, u"补贴"_s};

QString book(const char *name)
{
    return QStringLiteral(ATTEND_SOURCE_DIR "/tests/payroll/data/") + QString::fromUtf8(name);
}

class PayImportTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        store().saveItem(Item(kAccount, u"奖金"_s, u"录入项"_s, 0), QString());
        store().saveItem(Item(kAccount, u"补贴"_s, u"录入项"_s, 1), QString());
        AddMember(db(), kCode, u"0004"_s, u"张三"_s);
        AddMember(db(), kCode, u"1005"_s, u"赵六"_s);
        // a person of another pay account is never found
        db().exec(u"insert into person200712 (emp_no, emp_name, accname) values ('0009', '无名', '职员')"_s);
    }

    // "岗位工资 奖金 补贴" of each person, one line a person.
    std::vector<std::string> inputs()
    {
        std::vector<std::string> out;
        for (const QString &e : {u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"1005"_s, u"0009"_s}) {
            QStringList values{e};
            for (const QString &item : kItems)
                values << pay(e, item);
            out.push_back(values.join(u' ').toStdString());
        }
        return out;
    }

    // The pay account's map with the sheet's headers: equal names mapped,
    // the match row mapped by hand to the header given.
    PayImportRequest request(ImportMatch match, const QString &matchHeader, const QStringList &headers = kHeaders)
    {
        PayImportRequest r;
        r.payAccount = kAccount;
        r.match = match;
        r.map = PayImport(db(), kCode, true).columnMap(kAccount, match);
        PayImport::mapHeaders(r.map, headers);
        r.map[0].header = matchHeader;
        return r;
    }
    PayImportResult import(const PayImportRequest &r, const QString &path, bool canEdit = true)
    {
        return PayImport(db(), kCode, canEdit).importFile(r, path);
    }

    // A tab-separated text file (GBK) in the temporary folder.
    QString textFile(const QString &content)
    {
        const QString path = dir.filePath(u"pay.txt"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringEncoder gbk("GBK");
        f.write(gbk.encode(content));
        return path;
    }

    static std::vector<std::string> skipped(const PayImportResult &r)
    {
        std::vector<std::string> out;
        for (const auto &s : r.skipped)
            out.push_back(u"%1 %2 %3"_s.arg(s.row).arg(int(s.why)).arg(s.text).trimmed().toStdString());
        return out;
    }
    static std::string skip(int row, ImportSkip why, const QString &text = QString())
    {
        return u"%1 %2 %3"_s.arg(row).arg(int(why)).arg(text).trimmed().toStdString();
    }

    QTemporaryDir dir;
};

}  // namespace

// By number, from the .xlsx and the .xls alike: three rows stored with
// their values rounded to the items' decimals half away from zero (600.005
// → 600.01, 1.25 → 1.3, 0.05 → 0.1, -12.345 → -12.35; 1005 a number cell);
// the unknown number, the blank first cell and the rows whose 奖金 is no
// number or empty listed, the empty row not counted; nothing computed.
TEST_F(PayImportTest, ByNumberFromBothWorkbookKinds)
{
    const QString grossBefore = pay(u"0001"_s, u"应发工资"_s);
    const std::vector<std::string> before = inputs();
    for (const char *file : {"payimport.xlsx", "payimport.xls"}) {
        SCOPED_TRACE(file);
        const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), book(file));
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        EXPECT_EQ(r.stored, 3);
        EXPECT_EQ(r.dataRows, 7);
        EXPECT_EQ(skipped(r), (std::vector<std::string>{
                                  skip(3, ImportSkip::Unknown, u"0009"_s),
                                  skip(5, ImportSkip::BlankFirstCell),
                                  skip(6, ImportSkip::BadValue, u"“奖金”不是有效的数值: abc"_s),
                                  skip(7, ImportSkip::BadValue, u"“奖金”为空"_s),
                              }));
        EXPECT_EQ(r.message(), u"共导入 3 行，跳过 4 行。\n"
                               "导入成功，但有以下工号没有找到相应的记录：\n第3行 0009\n"
                               "以下行的数值不能导入：\n第6行 “奖金”不是有效的数值: abc\n第7行 “奖金”为空\n"
                               "以下行的第一列为空，没有导入：\n第5行"_s);
        EXPECT_EQ(inputs(), (std::vector<std::string>{
                                "0001 600.01 100 1.3",
                                "0002 500.00 0 0.0",
                                "0003 800.00 3 0.1",
                                "0004 500.00 0 0.0",
                                "1005 -12.35 0 0.0",
                                "0009 0.00 0 0.0",
                            }));
        EXPECT_EQ(pay(u"0001"_s, u"应发工资"_s), grossBefore);
        EXPECT_EQ(db().transactionDepth(), 0);

        // the values as they were for the next file
        Transaction tx(db());
        for (const QString &e : {u"0001"_s, u"0003"_s, u"1005"_s}) {
            setValue(e, code(u"岗位工资"_s), u"500"_s);
            setValue(e, code(u"奖金"_s), 0);
            setValue(e, code(u"补贴"_s), 0);
        }
        tx.commit();
        ASSERT_EQ(inputs(), before);
    }
}

// By name: 张三 is two members, so both of his rows are refused and listed
// (the old behaviour wrote both persons' rows); 无名 is no member of the pay
// account.
TEST_F(PayImportTest, ByNameRefusesANameOfTwoPersons)
{
    const PayImportResult r = import(request(ImportMatch::Name, u"姓名"_s), book("payimport.xlsx"));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.skippedOf(ImportSkip::Several), 2);
    EXPECT_EQ(r.message(), u"共导入 2 行，跳过 5 行。\n"
                           "导入成功，但有以下姓名没有找到相应的记录：\n第3行 无名\n"
                           "以下姓名对应多个人员，没有导入：\n第2行 张三\n第7行 张三\n"
                           "以下行的数值不能导入：\n第6行 “奖金”不是有效的数值: abc\n"
                           "以下行的第一列为空，没有导入：\n第5行"_s);
    EXPECT_EQ(inputs(), (std::vector<std::string>{
                            "0001 500.00 0 0.0",
                            "0002 500.00 0 0.0",
                            "0003 800.00 3 0.1",
                            "0004 500.00 0 0.0",
                            "1005 -12.35 0 0.0",
                            "0009 0.00 0 0.0",
                        }));
}

// A resigned member is not found among the active ones, and is found when
// the sheet shows the resigned; an import that stores nothing says so and
// never that it is done.
TEST_F(PayImportTest, ActiveOrResignedAndNothingStored)
{
    db().exec(u"update person200712 set cz=1 where emp_no='0003'"_s);
    PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), book("payimport.xls"));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.skippedOf(ImportSkip::Unknown), 2);
    EXPECT_EQ(pay(u"0003"_s, u"岗位工资"_s), u"500.00"_s);

    PayImportRequest resigned = request(ImportMatch::EmpNo, u"工号"_s);
    resigned.resigned = true;
    r = import(resigned, book("payimport.xls"));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(pay(u"0003"_s, u"岗位工资"_s), u"800.00"_s);

    db().exec(u"update person200712 set cz=1 where emp_no='0003'"_s);
    db().exec(u"update person200712 set accname='职员' where emp_no<>'0003'"_s);
    r = import(request(ImportMatch::EmpNo, u"工号"_s), book("payimport.xlsx"));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(r.message(), u"没有导入任何记录! 跳过 7 行。\n"
                           "以下工号没有找到相应的记录：\n第2行 0001\n第3行 0009\n第6行 0002\n第7行 0004\n第8行 0003\n"
                           "第9行 1005\n"
                           "以下行的第一列为空，没有导入：\n第5行"_s);
    EXPECT_FALSE(r.message().contains(u"导入完毕"_s));
    EXPECT_FALSE(r.message().contains(u"导入成功"_s));

    r = import(request(ImportMatch::EmpNo, u"工号"_s, {u"工号"_s, u"岗位工资"_s}), textFile(u"工号\t岗位工资\r\n"_s));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.message(), u"没有导入任何记录! 文件中没有数据行。"_s);
}

// Tab text: every row found gives the old closing sentence and the count;
// of two columns of one header the right-most is read; the number found
// without case and blanks around it.
TEST_F(PayImportTest, TabTextAllFoundAndTheRightMostOfTwoEqualHeaders)
{
    db().exec(u"update person200712 set emp_no='A01' where emp_no='0004'"_s);
    const QString path = textFile(u"工号\t岗位工资\t奖金\t岗位工资\r\n"
                                  " 0001 \t1\t7\t650.5\r\n"
                                  "a01\t1\t8\t651\r\n"_s);
    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s, {u"工号"_s, u"岗位工资"_s, u"奖金"_s}), path);
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.message(), u"导入完毕，你可以计算一下工资了!\n共导入 2 行。"_s);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"650.50"_s);
    EXPECT_EQ(pay(u"0001"_s, u"奖金"_s), u"7"_s);
    EXPECT_EQ(pay(u"A01"_s, u"岗位工资"_s), u"651.00"_s);
}

// What a cell may hold: blanks around a number, half away from zero below
// zero too, and what is listed instead of stored.
TEST_F(PayImportTest, CellValuesRoundedOrListed)
{
    const struct {
        const char *cell;
        const char *stored;  // 岗位工资 of 0001, or "" when listed
        QString listed;
    } cases[] = {
        {" 12.5 ", "12.50", {}},
        {"-0.005", "-0.01", {}},
        {"0.004", "0.00", {}},
        {"9999999999999999.99", "9999999999999999.99", {}},
        {"10000000000000000", "", u"“岗位工资”超出了数值范围（整数部分最多16位）: 10000000000000000"_s},
        {"1,000", "", u"“岗位工资”不是有效的数值: 1,000"_s},
        {"1e3", "1000.00", {}},
        {"12元", "", u"“岗位工资”不是有效的数值: 12元"_s},
        {"", "", u"“岗位工资”为空"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        setValue(u"0001"_s, code(u"岗位工资"_s), u"500"_s);
        const QString path = textFile(u"工号\t岗位工资\r\n0001\t"_s + QString::fromUtf8(c.cell) + u"\r\n"_s);
        const PayImportResult r =
            import(request(ImportMatch::EmpNo, u"工号"_s, {u"工号"_s, u"岗位工资"_s}), path);
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        if (c.listed.isEmpty()) {
            EXPECT_EQ(r.stored, 1);
            EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), QString::fromUtf8(c.stored));
        } else {
            EXPECT_EQ(r.stored, 0);
            EXPECT_EQ(skipped(r), std::vector<std::string>{skip(2, ImportSkip::BadValue, c.listed)});
            EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
        }
    }
}

// A row refused for a bad value imports nothing, so a later, correct row of
// the same person is imported, and a row after that one repeats it.
TEST_F(PayImportTest, ARefusedRowLeavesTheLaterGoodRowOfThePersonToImport)
{
    setValue(u"0001"_s, code(u"岗位工资"_s), u"500"_s);
    const QString path = textFile(u"工号\t岗位工资\r\n0001\t12元\r\n0001\t600\r\n0002\t700\r\n0001\t800\r\n"_s);
    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s, {u"工号"_s, u"岗位工资"_s}), path);
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(skipped(r), (std::vector<std::string>{
                              skip(2, ImportSkip::BadValue, u"“岗位工资”不是有效的数值: 12元"_s),
                              skip(5, ImportSkip::Repeated, u"0001（同第3行）"_s),
                          }));
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"600.00"_s);
    EXPECT_EQ(pay(u"0002"_s, u"岗位工资"_s), u"700.00"_s);
}

// Number cells of an .xlsx as the sheet shows them: the double rounded to
// the item's decimals, so the residue a formula leaves (shown as 0) is 0 and
// 0.1+0.2 is 0.30; every value of such a row is stored. Only a cell that is
// no number is refused, with its row.
TEST_F(PayImportTest, NumberCellsAreTakenAsTheSheetShowsThem)
{
    const QString path = dir.filePath(u"residue.xlsx"_s);
    {
        XlsxBook sheet(path);
        const QStringList headers{u"工号"_s, u"岗位工资"_s, u"奖金"_s, u"补贴"_s};
        for (int c = 0; c < headers.size(); ++c)
            sheet.writeString(0, c, headers.at(c));
        sheet.writeText(1, 0, u"0001"_s);
        sheet.writeNumber(1, 1, 0.1 + 0.2, 2);
        sheet.writeNumber(1, 2, -2.7755575615628914E-17, 0);
        sheet.writeNumber(1, 3, -2.7755575615628914E-17, 1);
        sheet.writeText(2, 0, u"0002"_s);
        sheet.writeNumber(2, 1, 2.675, 2);        // 2.67499999999999982236431605997495353221893310546875
        sheet.writeNumber(2, 2, 1e-300, 0);
        sheet.writeNumber(2, 3, -1234.25, 1);
        sheet.writeText(3, 0, u"0003"_s);
        sheet.writeNumber(3, 1, 100, 2);
        sheet.writeString(3, 2, u"十"_s);
        sheet.writeNumber(3, 3, 1, 1);
        ASSERT_TRUE(sheet.close());
    }
    for (const QString &e : {u"0001"_s, u"0002"_s, u"0003"_s})
        for (const QString &item : kItems)
            setValue(e, code(item), u"7"_s);

    const PayImportResult r =
        import(request(ImportMatch::EmpNo, u"工号"_s, {u"工号"_s, u"岗位工资"_s, u"奖金"_s, u"补贴"_s}), path);
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(skipped(r), std::vector<std::string>{skip(4, ImportSkip::BadValue, u"“奖金”不是有效的数值: 十"_s)});
    const std::vector<std::string> expected{"0001 0.30 0 0.0", "0002 2.68 0 -1234.3", "0003 7.00 7 7.0",
                                            "0004 500.00 0 0.0", "1005 500.00 0 0.0", "0009 0.00 0 0.0"};
    EXPECT_EQ(inputs(), expected);
}

// Refused before anything is read or written, with the clerk's message.
TEST_F(PayImportTest, RefusalsChangeNothing)
{
    const std::vector<std::string> before = inputs();
    const auto withMap = [this](const std::function<void(PayImportRequest &)> &change) {
        PayImportRequest r = request(ImportMatch::EmpNo, u"工号"_s);
        change(r);
        return r;
    };
    const QString broken = textFile(QString());
    QFile(broken).remove();
    const struct {
        const char *name;
        PayImportRequest request;
        QString path;
        bool canEdit;
        QString message;
    } cases[] = {
        {"no edit right", request(ImportMatch::EmpNo, u"工号"_s), book("payimport.xlsx"), false,
         u"你没有权限访问此功能!"_s},
        {"match row not mapped", request(ImportMatch::EmpNo, QString()), book("payimport.xlsx"), true,
         u"“员工工号”还没有相匹配的项目!"_s},
        {"match row mapped to <空白>", request(ImportMatch::Name, u"<空白>"_s), book("payimport.xlsx"), true,
         u"“员工姓名”还没有相匹配的项目!"_s},
        {"a header the file lacks", withMap([](PayImportRequest &r) { r.map[2].header = u"年终奖"_s; }),
         book("payimport.xlsx"), true, u"文件的第一行没有“年终奖”这个项目!"_s},
        {"a computed item",
         withMap([this](PayImportRequest &r) { r.map.append({code(u"应发工资"_s), u"应发工资"_s, u"奖金"_s}); }),
         book("payimport.xlsx"), true, u"“应发工资”不是工资帐套“工人”的录入项目!"_s},
        {"no item mapped",
         withMap([](PayImportRequest &r) {
             for (int i = 1; i < r.map.size(); ++i)
                 r.map[i].header.clear();
         }),
         book("payimport.xlsx"), true, u"没有为任何工资项目选择文件项目!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PayImportResult r = import(c.request, c.path, c.canEdit);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message(), c.message);
        EXPECT_EQ(r.stored, 0);
        EXPECT_EQ(inputs(), before);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), broken);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message().startsWith(u"请选择EXCEL数据表格！\n"_s)) << r.message().toStdString();
    EXPECT_EQ(inputs(), before);
}

// A sheet whose XML declaration names two encodings, followed by a document
// type whose entity would put 9999, an amount in no cell, into 0001's
// 岗位工资: refused at the declaration, before anything after it is read,
// and nothing is stored.
TEST_F(PayImportTest, ADeclarationOfTwoEncodingsIsRefusedBeforeItsEntity)
{
    const std::vector<std::string> before = inputs();
    QByteArray header = "<row r=\"1\">";
    for (qsizetype i = 0; i < kHeaders.size(); ++i)
        header += "<c r=\"" + QByteArray(1, char('A' + i)) + "1\" t=\"inlineStr\"><is><t>" + kHeaders[i].toUtf8()
            + "</t></is></c>";
    header += "</row>";
    const QByteArray row = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>0001</t></is></c>"
                           "<c r=\"B2\" t=\"inlineStr\"><is><t>张三</t></is></c>"
                           "<c r=\"C2\"><v>&pay;</v></c><c r=\"D2\"><v>1</v></c><c r=\"E2\"><v>1</v></c></row>";
    QByteArray sheet = XlsxParts::worksheet(header + row);
    sheet.replace("encoding=\"UTF-8\"?>",
                  "encoding=\"UTF-8\" encoding=\"UTF-16LE\"?><!DOCTYPE worksheet [<!ENTITY pay \"9999\">]>");
    const QString path = dir.filePath(u"两种编码.xlsx"_s);
    ASSERT_TRUE(XlsxParts::writeZip(path, XlsxParts::workbook({{"工资", "worksheets/sheet1.xml", sheet}})));

    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, u"请选择EXCEL数据表格！\n文件已损坏或太大: xl/worksheets/sheet1.xml: "
                         u"XML声明的格式不正确, 不是电子表格程序写出的文件 (%1)"_s.arg(path));
    EXPECT_EQ(inputs(), before);
}

// A part whose text has a U+0000 after every character (behind a UTF-8 or
// UTF-16LE mark, or in UTF-32LE without one) hides a document type from the
// watch, whose entity would store 9999 as 0001's 岗位工资: the sheet, the
// workbook, the shared strings and the formats alike are refused by name
// for the character, and nothing is stored.
TEST_F(PayImportTest, APartWithAZeroAfterEveryCharacterIsRefusedByName)
{
    const std::vector<std::string> before = inputs();
    QByteArray header = "<row r=\"1\">";
    for (qsizetype i = 0; i < kHeaders.size(); ++i)
        header += "<c r=\"" + QByteArray(1, char('A' + i)) + "1\" t=\"inlineStr\"><is><t>" + kHeaders[i].toUtf8()
            + "</t></is></c>";
    header += "</row>";
    const QByteArray row = "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c>"
                           "<c r=\"B2\" t=\"inlineStr\"><is><t>张三</t></is></c>"
                           "<c r=\"C2\"><v>&pay;</v></c><c r=\"D2\"><v>1</v></c><c r=\"E2\"><v>1</v></c></row>";
    const QByteArray sheet = XlsxParts::worksheet(header + row);
    XlsxParts::Parts sound = XlsxParts::workbook({{"工资", "worksheets/sheet1.xml", QByteArray(sheet).replace("&pay;", "1")}},
                                                 "<si><t>0001</t></si>");
    sound["xl/styles.xml"] = QByteArray("<styleSheet xmlns=\"") + XlsxParts::kMain
        + "\"><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    for (const char *part : {"xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml"}) {
        for (const XlsxParts::ZeroForm form :
             {XlsxParts::ZeroForm::Utf8Mark, XlsxParts::ZeroForm::Utf16LEMark, XlsxParts::ZeroForm::Utf32LE}) {
            SCOPED_TRACE(std::string(part) + ", " + XlsxParts::zeroFormName(form));
            XlsxParts::Parts parts = sound;
            parts[part] = XlsxParts::zeroAfterEveryCharacter(part == std::string("xl/worksheets/sheet1.xml") ? sheet : parts[part], form);
            const QString path = dir.filePath(u"零.xlsx"_s);
            ASSERT_TRUE(XlsxParts::writeZip(path, parts));
            const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), path);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.failure, u"请选择EXCEL数据表格！\n文件已损坏或太大: %1: 含有XML不允许的字符(U+0000), 不是电子表格程序写出的文件 (%2)"_s
                                     .arg(QString::fromUtf8(part), path));
            EXPECT_EQ(inputs(), before);
        }
    }
    // the sound book stores its one row
    const QString path = dir.filePath(u"sound.xlsx"_s);
    ASSERT_TRUE(XlsxParts::writeZip(path, sound));
    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), path);
    EXPECT_TRUE(r.ok) << r.message().toStdString();
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"1.00"_s);
}

// Workbooks whose parts are in UTF-16 and carry a document type declaration
// (100,000 attribute declarations, or an internal entity) are refused with
// the reader's reason as soon as the declaration comes out of the zip, and
// nothing is stored.
TEST_F(PayImportTest, AWorkbookWithADocumentTypeInUtf16IsRefused)
{
    const std::vector<std::string> before = inputs();
    const struct {
        const char *file;
        const char *part;
    } cases[] = {
        {"doctype16le.xlsx", "xl/worksheets/sheet1.xml"},
        {"doctype16be.xlsx", "xl/worksheets/sheet1.xml"},
        {"entity16.xlsx", "xl/workbook.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QStringLiteral(ATTEND_SOURCE_DIR "/tests/platform/fixtures/") + QString::fromUtf8(c.file);
        const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, u"请选择EXCEL数据表格！\n文件已损坏或太大: %1: 含有文档类型声明(DOCTYPE), 不是电子表格程序写出的文件 (%2)"_s
                                 .arg(QString::fromUtf8(c.part), path));
        EXPECT_EQ(inputs(), before);
    }
}

// A workbook past one of the reader's limits on what the XML reader keeps
// (a name of 1,025 characters) is refused with the reader's reason, and
// nothing is stored.
TEST_F(PayImportTest, AWorkbookPastTheReadersLimitsIsRefusedByName)
{
    const std::vector<std::string> before = inputs();
    const QString path = QStringLiteral(ATTEND_SOURCE_DIR "/tests/platform/fixtures/longname.xlsx");
    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, u"请选择EXCEL数据表格！\n文件已损坏或太大: xl/worksheets/sheet1.xml: 一个名称超过1024个字符 (%1)"_s.arg(path));
    EXPECT_EQ(inputs(), before);
}

// The database refusing row 8 (王五) after rows 2 had been written: the
// whole file is rolled back, the message names the row.
TEST_F(PayImportTest, ARowTheDatabaseRefusesLeavesNothingStored)
{
    if (t.kind() == DbKind::SQLite) {
        db().exec(u"create temp trigger refuse_0003 before update on person200712 when new.emp_no='0003' "
                  "begin select raise(abort, 'refused by the test'); end"_s);
    } else {
        db().exec(u"create function refuse_0003() returns trigger language plpgsql as $$ begin "
                  "if new.emp_no = '0003' then raise exception 'refused by the test'; end if; return new; end $$"_s);
        db().exec(u"create trigger refuse_0003 before update on person200712 for each row "
                  "execute function refuse_0003()"_s);
    }
    const std::vector<std::string> before = inputs();
    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), book("payimport.xlsx"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message().startsWith(u"导入第8行时出错，没有导入任何记录!\n"_s)) << r.message().toStdString();
    EXPECT_TRUE(r.message().contains(u"refused by the test"_s)) << r.message().toStdString();
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(inputs(), before);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Another workstation holding 王五's row: the import waits, fails, stores
// nothing; once the row is free the same file goes through.
TEST_F(PayImportTest, AnotherWorkstationsLockLeavesNothingStored)
{
    const std::vector<std::string> before = inputs();
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update person200712 set emp_name=emp_name where emp_no='0003'"_s);
    db().setLockTimeout(300);

    PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s), book("payimport.xls"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message().contains(u"没有导入任何记录!"_s)) << r.message().toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(inputs(), before);

    r = import(request(ImportMatch::EmpNo, u"工号"_s), book("payimport.xls"));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 3);
}

// The map: the match row first, then the input items by item_no; equal
// names are mapped; another match field takes the match row and keeps its
// header.
TEST_F(PayImportTest, TheColumnMap)
{
    QList<ImportMapRow> map = PayImport(db(), kCode, true).columnMap(kAccount, ImportMatch::EmpNo);
    const auto texts = [&map] {
        QStringList out;
        for (const ImportMapRow &m : map)
            out << m.caption + u'=' + m.header;
        return out;
    };
    ASSERT_EQ(map.size(), 4);
    EXPECT_EQ(map[0].code, u"emp_no"_s);
    EXPECT_EQ(map[1].code, code(u"岗位工资"_s));
    PayImport::mapHeaders(map, {u"员工工号"_s, u"奖金"_s, u"应发工资"_s, u" 补贴"_s});
    EXPECT_EQ(texts(), (QStringList{u"员工工号=员工工号"_s, u"岗位工资="_s, u"奖金=奖金"_s, u"补贴="_s}));

    PayImport::changeMatch(map, ImportMatch::IdCard);
    EXPECT_EQ(map[0].code, u"sfz_no"_s);
    EXPECT_EQ(texts(), (QStringList{u"身份证号=员工工号"_s, u"岗位工资="_s, u"奖金=奖金"_s, u"补贴="_s}));
    EXPECT_EQ(map.size(), 4);
}

// Found by ID number, its check letter typed in either case.
TEST_F(PayImportTest, ByIdCardNumber)
{
    db().exec(u"update person200712 set sfz_no='11010519491231002X' where emp_no='0002'"_s);
    const QString path = textFile(u"身份证号\t奖金\r\n11010519491231002x\t88\r\n"_s);
    const PayImportResult r =
        import(request(ImportMatch::IdCard, u"身份证号"_s, {u"身份证号"_s, u"奖金"_s}), path);
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(pay(u"0002"_s, u"奖金"_s), u"88"_s);
}

// The B books: members by accname_k, hidden persons left out unless the
// settings show them.
TEST_F(PayImportTest, TheBBooksLeaveHiddenPersonsOut)
{
    AddWorkerPayAccount(db(), kCodeB);
    store(kCodeB).saveItem(Item(kAccount, u"奖金"_s, u"录入项"_s, 0), QString());
    db().exec(u"update person200712 set accname_k=? where emp_no in ('0001', '0002')"_s, {kAccount});
    db().exec(u"update person200712 set invisible=1 where emp_no='0002'"_s);
    const QString bonus = store(kCodeB).item(kAccount, u"奖金"_s)->code();
    ASSERT_NE(bonus, code(u"奖金"_s));
    const QString path = textFile(u"工号\t奖金\r\n0001\t5\r\n0002\t6\r\n"_s);

    PayImportRequest r;
    r.payAccount = kAccount;
    r.map = PayImport(db(), kCodeB, true).columnMap(kAccount, ImportMatch::EmpNo);
    PayImport::mapHeaders(r.map, {u"工号"_s, u"奖金"_s});
    r.map[0].header = u"工号"_s;
    PayImportResult result = PayImport(db(), kCodeB, true, PersonScope::Hidden::LeftOut).importFile(r, path);
    ASSERT_TRUE(result.ok) << result.failure.toStdString();
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(skipped(result), std::vector<std::string>{skip(3, ImportSkip::Unknown, u"0002"_s)});
    EXPECT_EQ(value(u"0001"_s, bonus, kCodeB), u"5"_s);
    EXPECT_EQ(value(u"0002"_s, bonus, kCodeB), u"0"_s);
    // the A books' item of the same name is another column
    EXPECT_EQ(pay(u"0001"_s, u"奖金"_s), u"0"_s);

    result = PayImport(db(), kCodeB, true, PersonScope::Hidden::Listed).importFile(r, path);
    ASSERT_TRUE(result.ok) << result.failure.toStdString();
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(value(u"0002"_s, bonus, kCodeB), u"6"_s);
}

// The match header need not be the first column: a row whose match cell is
// empty is listed by its number; a section lists 20 rows, then the count.
TEST_F(PayImportTest, AnEmptyMatchCellAndALongListCutAfterTwentyRows)
{
    QString content = u"序号\t工号\t奖金\r\n1\t\t5\r\n2\t0001\t6\r\n"_s;
    for (int i = 0; i < 22; ++i)
        content += u"%1\t9%2\t1\r\n"_s.arg(i + 3).arg(i, 3, 10, QChar(u'0'));
    const PayImportResult r =
        import(request(ImportMatch::EmpNo, u"工号"_s, {u"序号"_s, u"工号"_s, u"奖金"_s}), textFile(content));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(pay(u"0001"_s, u"奖金"_s), u"6"_s);
    QStringList unknown;
    for (int i = 0; i < 20; ++i)
        unknown << u"第%1行 9%2"_s.arg(i + 4).arg(i, 3, 10, QChar(u'0'));
    EXPECT_EQ(r.message(), u"共导入 1 行，跳过 23 行。\n导入成功，但有以下工号没有找到相应的记录：\n"_s
                               + unknown.join(u'\n') + u"\n……共 22 行\n以下行的工号为空，没有导入：\n第2行"_s);
}

// A small workbook with one stray cell at XFD1048576: the rows to import are
// found from the cells the sheet stores, not by looking at every cell up to
// the far one (bench_payimport measures it), so its one value is stored and
// the far cell's row is listed. A second row of the same number is listed
// with the row it repeats and never written over the first.
TEST_F(PayImportTest, AFarStrayCellAndARepeatedNumber)
{
    const QString path = dir.filePath(u"far.xlsx"_s);
    {
        XlsxBook book(path);
        book.writeString(0, 0, u"工号"_s);
        book.writeString(0, 1, u"奖金"_s);
        book.writeString(1, 0, u"0001"_s);
        book.writeNumber(1, 1, 120);
        book.writeString(2, 0, u"0001"_s);
        book.writeNumber(2, 1, 999);
        book.writeString(1048575, 16383, u"x"_s);
        ASSERT_TRUE(book.close());
    }
    EXPECT_LT(QFileInfo(path).size(), 16 * 1024);
    const PayImportResult r = import(request(ImportMatch::EmpNo, u"工号"_s, {u"工号"_s, u"奖金"_s}), path);
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(skipped(r), (std::vector<std::string>{
                              skip(3, ImportSkip::Repeated, u"0001（同第2行）"_s),
                              skip(1048576, ImportSkip::BlankFirstCell),
                          }));
    EXPECT_TRUE(r.message().contains(u"以下工号与前面的行重复，没有导入：\n第3行 0001（同第2行）"_s))
        << r.message().toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"奖金"_s), u"120"_s);
}

// A cell longer than any field it can fill: a 工号 or a name past its
// column's width, an amount past 40 characters. One shared string of a blank
// and 1,000,000 characters named by 25 rows: each row is refused by the
// field's name before the text is copied, nothing is stored, and the message
// lists 20 rows, each cut.
TEST_F(PayImportTest, AValueLongerThanItsFieldIsRefusedByNameBeforeItIsCopied)
{
    const QString cut = QString(30, u'x') + u"…"_s;
    const struct {
        const char *what;
        ImportMatch match;
        QByteArray matchHeader;
        int longColumn;
        QString listed;
    } cases[] = {
        {"a long 工号", ImportMatch::EmpNo, "工号", 0, u"“员工工号”超过20个字符: "_s + cut},
        {"a long name", ImportMatch::Name, "姓名", 0, u"“员工姓名”超过20个字符: "_s + cut},
        {"a long amount", ImportMatch::EmpNo, "工号", 1, u"“奖金”超过40个字符: "_s + cut},
    };
    const std::vector<std::string> before = inputs();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(u"long.xlsx"_s);
        ASSERT_TRUE(XlsxParts::writeZip(
            path, XlsxParts::longStringBook({c.matchHeader, "奖金"}, 25, {c.longColumn}, 1'000'000,
                                            [&](int, int) { return c.match == ImportMatch::Name ? QByteArray("张三") : QByteArray("0001"); })));
        const QString header = QString::fromUtf8(c.matchHeader);
        const PayImportResult r = import(request(c.match, header, {header, u"奖金"_s}), path);
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        EXPECT_EQ(r.stored, 0);
        EXPECT_EQ(r.skippedOf(ImportSkip::TooLong), 25);
        EXPECT_EQ(skipped(r).front(), skip(2, ImportSkip::TooLong, c.listed));
        const QString message = r.message();
        EXPECT_TRUE(message.startsWith(u"没有导入任何记录! 跳过 25 行。\n以下行的内容超过了项目的长度，没有导入：\n第2行 "_s
                                       + c.listed + u'\n'))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(u"\n……共 25 行"_s)) << message.toStdString();
        EXPECT_LT(message.size(), 2000);
        EXPECT_EQ(inputs(), before);
    }
}

}  // namespace testfile_payroll_payimport_dbtest
