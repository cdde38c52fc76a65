// 代发格式设置 and 银行代发 driven through their widgets: the format edited in
// memory, saved whole on 确定 and untouched by 取消; the bank file dialog's
// settings, its text file and its spreadsheet (read back, texts as texts),
// its refusals, the rights, and the pay sheet's F10.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "database/dialect.h"
#include "kernel/gbk.h"
#include "payroll/bankfile.h"
#include "payroll/windows/frmbankagent.h"
#include "payroll/windows/frmbankagentformat.h"
#include "payroll/windows/frmpay.h"
#include "platform/spreadsheet/sheetreader.h"
#include "platform/spreadsheet/xlsxbook.h"
#include "tests/common/configfolder.h"
#include "tests/common/editorquestions.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/core/support/xlsxread.h"
#include "tests/payroll/support/bankfixture.h"
#include "tests/payroll/support/paylogin.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <QRadioButton>

namespace testfile_payroll_bankwindows_dbtest {

using namespace Qt::StringLiterals;
using namespace Payroll;
using namespace BankSetup;
using namespace PayItemSetup;

namespace {

// The lines of a text file as the bank reads them.
QStringList ReadLines(const QString &fileName)
{
    return fromGbk(FileBytes(fileName)).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

const QList<BankPart> kTwoParts{Fixed(BankContent::EmpNo, 6, BankPad::Left, BankPad::Zero), Part(BankContent::Name)};

class BankWindowsTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        AddPayees(db(), store());
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { DMSYS = nullptr; }

    BankFormatStore formats() { return BankFormatStore(db()); }
    BankAgentContext context(bool edit = true, bool exportRows = true) { return {kAccount, edit, exportRows}; }
    int partRows() { return db().scalar(u"select count(*) from PayBankAgent where bank=?"_s, {kBank}).toInt(); }
    QString storedSeparator()
    {
        return db().scalar(u"select separator from paybank where bank=?"_s, {kBank}).toString();
    }
    static QList<bool> visibleTabs(const TFrmBankAgentFormat &w)
    {
        QList<bool> out;
        for (int i = 0; i < w.tabParts->count(); ++i)
            out << w.tabParts->isTabVisible(i);
        return out;
    }
    // A bank dialog on the fixture's bank whose file questions are answered
    // with the name given.
    std::unique_ptr<TFrmBankAgent> bankDialog(const QString &answer, const BankAgentContext &c,
                                              bool fixtureBank = true)
    {
        auto w = std::make_unique<TFrmBankAgent>(c);
        if (fixtureBank)
            w->cbxBank->setCurrentText(kBank);
        w->chooseFile = [this, answer](bool sheet) {
            asked << sheet;
            return answer;
        };
        w->show();
        return w;
    }

    // The text file of the dialog's view on the amount kAmount2, named
    // `name`; the choices it offered to replace, answered with `replace`.
    void writeThroughTheDialog(const QString &name, int replace = 0, bool leavers = false)
    {
        BankAgentContext c = context();
        c.resigned = leavers;
        auto w = bankDialog(dir.filePath(name), c);
        w->cbxAmount->setCurrentText(kAmount2);
        w->cbHead->setChecked(false);
        w->chooseReplace = [this, replace](const QStringList &choices) {
            offered << choices;
            return replace;
        };
        QTest::mouseClick(w->btnText, Qt::LeftButton);
    }
    // The persons of the 工人 sheet leaving in the month, their leaving pay
    // computed this month.
    void resign(const QStringList &empNos)
    {
        for (const QString &no : empNos)
            db().exec(u"update person200712 set cz=1, cz_date=?, leavepaycalc='200712' where emp_no=?"_s,
                      {Dialect::dateToDb(db().kind(), QDate(2007, 12, 20)), no});
    }
    int recorded(const QString &state)
    {
        return db().scalar(u"select count(*) from payfile200712 where state=?"_s, {state}).toInt();
    }
    QStringList hiddenParts() { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u".part"_s); }

    TDMSYS dmsys;
    MessageRecorder messages;
    QTemporaryDir dir;
    QList<bool> asked;
    QList<QStringList> offered;
};

}  // namespace

// ------------------------------------------------------------ 代发格式设置

// Every change rebuilds the preview and stays in memory; 取消 leaves the
// stored format (parts and bank row) as it was, 确定 writes it whole.
TEST_F(BankWindowsTest, TheFormatIsEditedInMemoryAndSavedOnOk)
{
    formats().save(Format(kTwoParts, BankSeparator::Comma));
    const auto edit = [this](TFrmBankAgentFormat &w) {
        EXPECT_EQ(w.sePartCount->value(), 2);
        EXPECT_EQ(visibleTabs(w), (QList<bool>{true, true, false, false, false, false, false, false}));
        EXPECT_EQ(w.cbxContent->currentText(), BankContent::EmpNo);
        EXPECT_EQ(w.cbxWidthStyle->currentText(), BankWidth::Fixed);
        EXPECT_EQ(w.seWidth->value(), 6);
        EXPECT_FALSE(w.edOther->isEnabled());
        EXPECT_EQ(w.previewLines(), (QStringList{u"000001,张三"_s, u"000002,李四"_s, u"000003,王小明"_s}));

        w.sePartCount->setValue(3);
        EXPECT_TRUE(w.tabParts->isTabVisible(2));
        EXPECT_EQ(partRows(), 2);  // not yet
        w.tabParts->setCurrentIndex(2);
        EXPECT_EQ(w.cbxContent->currentIndex(), -1);  // a new part starts empty
        w.cbxContent->setCurrentText(BankContent::AmountTimes100);
        w.cbxWidthStyle->setCurrentText(BankWidth::Fixed);
        w.seWidth->setValue(10);
        w.cbxPadSide->setCurrentText(BankPad::Left);
        w.cbxPadChar->setCurrentText(BankPad::Blank);
        w.cbxSeparator->setCurrentText(BankSeparator::Other);
        EXPECT_TRUE(w.edOther->isEnabled());
        QTest::keyClicks(w.edOther, u"##"_s);
        EXPECT_EQ(w.mmPreview->toPlainText().split(u'\n').first(), u"000001##张三##    178028"_s);
        w.cbxContent->setCurrentText(BankContent::Other);
        EXPECT_TRUE(w.edOtherText->isEnabled());
        w.edOtherText->setText(u" 工资 "_s);
        EXPECT_EQ(w.previewLines().first(), u"000001##张三##      工资"_s);
        w.tabParts->setCurrentIndex(0);
        EXPECT_EQ(w.cbxContent->currentText(), BankContent::EmpNo);
    };
    {
        // 取消 asks about the changes; 放弃 drops them
        TFrmBankAgentFormat w(kBank, true);
        w.show();
        edit(w);
        messages.answers = {Msg::Answer::No};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
        messages.clear();
    }
    EXPECT_EQ(formats().load(kBank)->parts, kTwoParts);
    EXPECT_EQ(storedSeparator(), BankSeparator::Comma);
    {
        TFrmBankAgentFormat w(kBank, true);
        w.show();
        edit(w);
        QTest::mouseClick(w.btnOk, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    const BankFormat saved = *formats().load(kBank);
    ASSERT_EQ(saved.parts.size(), 3);
    EXPECT_EQ(saved.parts.at(2).content, BankContent::Other);
    EXPECT_EQ(saved.parts.at(2).otherText, u"工资"_s);
    EXPECT_EQ(saved.parts.at(2).width, 10);
    EXPECT_EQ(saved.separatorText(), u"##"_s);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Fewer parts: the rows above go on 确定, not before.
TEST_F(BankWindowsTest, FewerPartsGoOnlyWithOk)
{
    formats().save(Format(QList<BankPart>(kTwoParts) << Part(BankContent::Amount), BankSeparator::Bar));
    TFrmBankAgentFormat w(kBank, true);
    w.show();
    w.tabParts->setCurrentIndex(2);
    w.sePartCount->setValue(2);
    EXPECT_LT(w.tabParts->currentIndex(), 2);
    EXPECT_FALSE(w.tabParts->isTabVisible(2));
    EXPECT_EQ(partRows(), 3);
    QTest::mouseClick(w.btnOk, Qt::LeftButton);
    EXPECT_EQ(partRows(), 2);
    EXPECT_EQ(formats().load(kBank)->parts, kTwoParts);
}

TEST_F(BankWindowsTest, WithoutTheEditRightTheFormatIsNotWritten)
{
    formats().save(Format(kTwoParts, BankSeparator::Comma));
    TFrmBankAgentFormat w(kBank, false);
    w.show();
    EXPECT_FALSE(w.btnOk->isEnabled());
    w.sePartCount->setValue(1);
    w.OkClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(partRows(), 2);
}

// 代发格式设置 asks before a changed format goes (保存 / 放弃 / 取消) on 取消,
// Esc and the close box: a typed 前缀 of the first part; 保存 writes the
// format as 确定 does. A format changed on another tab counts too, and a
// login that cannot store it is not asked.
TEST_F(BankWindowsTest, TheFormatAsksBeforeChangesGo)
{
    using namespace EditorQuestions;
    formats().save(Format(kTwoParts, BankSeparator::Comma));
    const auto prefix = [](QDialog *d) { return static_cast<TFrmBankAgentFormat *>(d)->edPrefix; };
    Editor format{"代发格式设置",
                  [] {
                      auto d = std::make_unique<TFrmBankAgentFormat>(kBank, true);
                      d->show();
                      return std::unique_ptr<QDialog>(std::move(d));
                  },
                  [&](QDialog *d, const QString &v) { prefix(d)->setText(v); },
                  [&](QDialog *d) { return prefix(d)->text(); },
                  [this] { return formats().load(kBank)->parts.value(0).prefix; },
                  [](int n) { return u"P%1"_s.arg(n); },
                  {{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, u"取消"_s}}};
    check(format, messages);

    {
        // a part changed on the second tab, the first one shown again
        TFrmBankAgentFormat w(kBank, true);
        w.show();
        w.tabParts->setCurrentIndex(1);
        w.edSuffix->setText(u"S"_s);
        w.tabParts->setCurrentIndex(0);
        messages.clear();
        messages.answers = {Msg::Answer::Cancel};
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
        EXPECT_TRUE(w.isVisible());
    }
    TFrmBankAgentFormat readOnly(kBank, false);
    readOnly.show();
    readOnly.edPrefix->setText(u"Q"_s);
    messages.clear();
    QTest::keyClick(&readOnly, Qt::Key_Escape);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(readOnly.isVisible());
}

// A bank whose format was never set shows no part tabs.
TEST_F(BankWindowsTest, ABankWithoutFormatShowsNoTabs)
{
    TFrmBankAgentFormat w(kBank, true);
    w.show();
    EXPECT_EQ(visibleTabs(w), QList<bool>(8, false));
    EXPECT_EQ(w.previewLines(), (QStringList{QString(), QString(), QString()}));
}

// Raising 部分数 shows the new part tabs at once, each laid out whole inside
// the tab bar where the clerk can click it (before, they appeared only after
// reopening the dialog).
TEST_F(BankWindowsTest, RaisingThePartCountShowsItsTabsAtOnce)
{
    TFrmBankAgentFormat w(kBank, true);
    w.show();
    for (int count : {3, 5, 2, 1}) {
        w.sePartCount->setValue(count);
        QCoreApplication::processEvents();
        for (int i = 0; i < w.tabParts->count(); ++i) {
            const bool shown = i < count;
            EXPECT_EQ(w.tabParts->isTabVisible(i), shown) << count << " parts, tab " << i;
            const QRect r = w.tabParts->tabRect(i);
            if (!shown)
                continue;
            EXPECT_FALSE(r.isEmpty()) << count << " parts, tab " << i;
            EXPECT_TRUE(w.tabParts->rect().contains(r)) << count << " parts, tab " << i << " in "
                                                         << w.tabParts->rect().width() << "x" << w.tabParts->rect().height()
                                                         << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                                         << r.height();
            EXPECT_EQ(w.tabParts->tabAt(r.center()), i) << count << " parts, tab " << i;
        }
    }
    // a click on the third tab shows its part
    w.sePartCount->setValue(3);
    QTest::mouseClick(w.tabParts, Qt::LeftButton, {}, w.tabParts->tabRect(2).center());
    EXPECT_EQ(w.tabParts->currentIndex(), 2);
}

// ------------------------------------------------------------ 银行代发

TEST_F(BankWindowsTest, TheDialogStartsFromTheLastSettings)
{
    {
        auto w = bankDialog(dir.filePath(u"x"_s), context(), false);
        EXPECT_EQ(w->cbxBank->currentIndex(), 0);  // the first by name
        // no guess at the item the bank pays: a file is made only with one
        EXPECT_EQ(w->cbxAmount->currentIndex(), -1);
        EXPECT_EQ(w->cbxAmount->count(), 10);
        formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma, QString(), w->cbxBank->currentText()));
        QTest::mouseClick(w->btnText, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{u"请选择代发金额的工资项目!"_s});
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(w->edTitle->text(), u"XX公司2007年12月份工资表"_s);
        EXPECT_TRUE(w->cbHead->isChecked());
        w->cbxBank->setCurrentText(kOtherBank);
        w->cbxAmount->setCurrentText(kAmount1);
        w->edTitle->setText(u"工资"_s);
        w->cbHead->setChecked(false);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
    auto w = bankDialog(QString(), context(), false);
    EXPECT_EQ(w->cbxBank->currentText(), kOtherBank);
    EXPECT_EQ(w->cbxAmount->currentText(), kAmount1);
    EXPECT_EQ(w->edTitle->text(), u"工资"_s);
    EXPECT_FALSE(w->cbHead->isChecked());
}

// The text file: the name gets ".txt", the file is the layout's, byte for
// byte, and the clerk is told where it is.
TEST_F(BankWindowsTest, TheTextFile)
{
    formats().save(Format({Fixed(BankContent::EmpNo, 6, BankPad::Left, BankPad::Zero),
                           Fixed(BankContent::Name, 8, BankPad::Right, BankPad::Blank), Part(BankContent::Amount)},
                          BankSeparator::Comma));
    auto w = bankDialog(dir.filePath(u"工资"_s), context());
    w->cbxAmount->setCurrentText(kAmount2);
    QTest::mouseClick(w->btnText, Qt::LeftButton);
    const QString file = dir.filePath(u"工资.txt"_s);
    EXPECT_EQ(asked, QList<bool>{false});
    EXPECT_EQ(messages.texts(), QStringList{u"银行代发文件已经生成到: %1 !\n共5人，代发金额合计6229.49。"_s.arg(file)});
    EXPECT_EQ(FileBytes(file).toHex(' '), FileBytes(ExpectedFile("bank_fixed.txt")).toHex(' '));
}

// The spreadsheet: title, the contents as headers, one row per person. The
// amounts are number cells at the item's decimals (the ×100 column whole
// numbers), so a sum adds them up; every other value is a text cell, so the
// padded number, the ID and account numbers and a name that looks like a
// formula come back exactly as texts.
TEST_F(BankWindowsTest, TheSpreadsheetHasNumberAmountsAndKeepsTextsAsTexts)
{
    formats().save(Format({Fixed(BankContent::Sequence, 4, BankPad::Left, BankPad::Zero), Part(BankContent::IdNumber),
                           Part(BankContent::Name), Part(BankContent::Account), Part(BankContent::Amount),
                           Fixed(BankContent::AmountTimes100, 10, BankPad::Left, BankPad::Zero)},
                          BankSeparator::Comma));
    db().exec(u"update person200712 set emp_name='=1+1' where emp_no='0003'"_s);
    auto w = bankDialog(dir.filePath(u"bank.xlsx"_s), context());
    w->cbxAmount->setCurrentText(kAmount2);
    QTest::mouseClick(w->btnExcel, Qt::LeftButton);
    const QString file = dir.filePath(u"bank.xlsx"_s);
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_EQ(messages.texts(), QStringList{u"银行代发文件已经生成到: %1 !\n共5人，代发金额合计6229.49。"_s.arg(file)});

    QString error;
    const std::unique_ptr<SheetReader> sheet = SheetReader::open(file, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    EXPECT_EQ(sheet->usedRows(), 7);
    EXPECT_EQ(sheet->cell(1, 1), QVariant(u"XX公司2007年12月份工资表"_s));
    EXPECT_EQ(sheet->headerRow(2), (QStringList{u"序号"_s, u"身份证号"_s, u"员工姓名"_s, u"银行帐号"_s, u"代发金额"_s,
                                                u"代发金额乘100"_s}));
    const QList<QStringList> rows{
        {u"0001"_s, u"11010519491231002X"_s, u"张三"_s, u"6222020200112233445"_s, u"1780.28"_s, u"178028"_s},
        {u"0002"_s, u"440301199001011234"_s, u"李四"_s, u"62220202001122334455"_s, u"1780.5"_s, u"178050"_s},
        {u"0003"_s, u"000000000000000018"_s, u"=1+1"_s, u"0000123"_s, u"0"_s, u"0"_s},
        {u"0004"_s, u"320102198001010011"_s, u"王小明"_s, u"6217000010001234567"_s, u"12.35"_s, u"1235"_s},
        {u"0005"_s, u"110101200001010010"_s, u"欧阳喆"_s, u"6228480010000000010"_s, u"2656.36"_s, u"265636"_s},
    };
    const int amountColumn = 4;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant v = sheet->cell(r + 3, c + 1);
            EXPECT_EQ(v.typeId(), c >= amountColumn ? QMetaType::Double : QMetaType::QString) << r << "," << c;
            EXPECT_EQ(sheet->text(r + 3, c + 1), rows.at(r).at(c)) << r << "," << c;
        }
    // as the file stores them: the amounts numbers with the item's decimals
    // shown, everything else strings, never formulas
    const QHash<QString, XlsxRead::Cell> cells = XlsxRead::cells(file);
    ASSERT_FALSE(cells.isEmpty());
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const bool amount = (it.key().startsWith(u'E') || it.key().startsWith(u'F')) && it.key().mid(1).toInt() >= 3;
        if (amount) {
            EXPECT_EQ(it->type, u"n"_s) << it.key().toStdString();
            EXPECT_EQ(XlsxRead::numberFormatOf(file, *it), it.key().startsWith(u'E') ? u"0.00"_s : u"0"_s)
                << it.key().toStdString();
        } else {
            EXPECT_TRUE(it->type == u"inlineStr" || it->type == u"s")
                << it.key().toStdString() << " " << it->type.toStdString();
        }
    }
    EXPECT_EQ(cells.value(u"E4"_s).value, u"1780.5"_s);
    EXPECT_EQ(cells.value(u"F7"_s).value, u"265636"_s);
    EXPECT_FALSE(XlsxRead::entry(file, u"xl/worksheets/sheet1.xml"_s).contains("<f>"));
}

TEST_F(BankWindowsTest, TheSpreadsheetWithoutTitleStartsWithTheHeaders)
{
    formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
    db().exec(u"update person200712 set paystyle='发现金' where emp_no<>'0002'"_s);
    auto w = bankDialog(dir.filePath(u"one"_s), context());
    w->cbxAmount->setCurrentText(kAmount2);
    w->cbHead->setChecked(false);
    QTest::mouseClick(w->btnExcel, Qt::LeftButton);
    const std::unique_ptr<SheetReader> sheet = SheetReader::open(dir.filePath(u"one.xlsx"_s));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->usedRows(), 2);
    EXPECT_EQ(sheet->cell(1, 1), QVariant(u"员工工号"_s));
    EXPECT_EQ(sheet->cell(2, 1), QVariant(u"0002"_s));
}

// The disk fills up half-way through the spreadsheet: no file is left.
TEST_F(BankWindowsTest, ASpreadsheetFailingHalfWayLeavesNoFile)
{
    formats().save(Format({Part(BankContent::Name), Part(BankContent::IdNumber)}, BankSeparator::Comma));
    BankFileContent content = BankFileStore(db(), kCode).build([] {
        BankFileRequest r;
        r.payAccount = kAccount;
        r.bank = kBank;
        r.amountItem = kAmount2;
        r.kind = BankFileKind::Sheet;
        return r;
    }());
    for (int i = 0; i < 20000; ++i)
        content.cells << QStringList{u"名字%1"_s.arg(i), QString::number(110105198001010000LL + i)};
    bool written = true;
    QString error;
    WithSmallFiles([&] { written = WriteBankSheet(content, dir.filePath(u"big.xlsx"_s), &error); });
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // the same content without the limit is written
    EXPECT_TRUE(WriteBankSheet(content, dir.filePath(u"big.xlsx"_s), &error)) << error.toStdString();
}

// A file of that name the clerk made read-only is replaced by neither
// layout: both refuse with the same words and the file keeps its bytes.
TEST_F(BankWindowsTest, BothLayoutsRefuseAReadOnlyFileAlike)
{
    formats().save(Format({Part(BankContent::Name), Part(BankContent::Amount)}, BankSeparator::Comma));
    BankFileRequest r;
    r.payAccount = kAccount;
    r.bank = kBank;
    r.amountItem = kAmount2;
    for (const BankFileKind kind : {BankFileKind::Text, BankFileKind::Sheet}) {
        const bool sheet = kind == BankFileKind::Sheet;
        SCOPED_TRACE(sheet ? "spreadsheet" : "text");
        r.kind = kind;
        const BankFileContent content = BankFileStore(db(), kCode).build(r);
        const QString file = dir.filePath(sheet ? u"只读.xlsx"_s : u"只读.txt"_s);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QString error;
        if (sheet) {
            EXPECT_FALSE(WriteBankSheet(content, file, &error));
        } else {
            try {
                WriteBankTextFile(content, file);
            } catch (const BankFileRefused &e) {
                error = e.message;
            }
        }
        EXPECT_EQ(error, u"无法写入文件: %1\n文件是只读的,不能覆盖"_s.arg(file));
        EXPECT_EQ(FileBytes(file), QByteArray("old"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"只读.txt"_s, u"只读.xlsx"_s}));
}

// A write that fails names its cause in the system's words, a full disk
// first among them, never the writer library's own text.
TEST(BankFileWriteReasons, InTheSystemsWords)
{
    const struct {
        int code;
        const char *reason;
    } cases[] = {
        {ENOSPC, "磁盘空间不足"},
        {EACCES, "没有写入权限"},
        {EROFS, "没有写入权限"},
        {EISDIR, "已有同名的文件夹,不能写成文件"},
        {ENOENT, "文件夹不存在"},
        {ENOTDIR, "文件夹不存在"},
        {EFBIG, "文件超过了系统允许的大小"},
        {EIO, "写入文件时出错"},
        {0, "写入文件时出错"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WriteFailureReason(c.code), QString::fromUtf8(c.reason)) << c.code;
}

// Refusals come before the file is asked for, and nothing is written.
TEST_F(BankWindowsTest, RefusalsWriteNothing)
{
    struct Case {
        const char *what;
        std::function<void(TFrmBankAgent &)> prepare;
        QString message;
    };
    const Case cases[] = {
        {"no format", [](TFrmBankAgent &) {}, u"该银行还没有设置代发格式!"_s},
        {"no bank", [](TFrmBankAgent &w) { w.cbxBank->setCurrentIndex(-1); }, u"没有银行资料！"_s},
        {"negative amount",
         [this](TFrmBankAgent &w) {
             formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
             w.cbxAmount->setCurrentText(kAmount2);
             db().exec(u"update person200712 set %1=-5 where emp_no='0004'"_s.arg(
                 ColumnOps::payColumnSql(db(), store().item(kAccount, kAmount2)->code())));
         },
         u"以下员工的代发金额小于0，不能生成代发文件：\n0004 王小明 -5.00"_s},
        {"a name holding a line break",
         [this](TFrmBankAgent &w) {
             formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Name)}, BankSeparator::Comma));
             w.cbxAmount->setCurrentText(kAmount2);
             db().exec(u"update person200712 set emp_name=? where emp_no='0002'"_s, {u"李四\r\n9999,假人"_s});
         },
         u"以下员工的资料含有不能写入代发文件的字符，没有生成代发文件：\n"
         u"0002 李四[回车符][换行符]9999,假人：员工姓名含有回车符"_s},
        {"nobody paid",
         [this](TFrmBankAgent &w) {
             formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
             db().exec(u"update person200712 set paystyle='发现金' where accname=?"_s, {kAccount});
             w.cbxAmount->setCurrentText(kAmount2);
         },
         u"没有要代发的人员，没有生成代发文件：\n工资帐套“工人”没有发薪形式为“银行代发”的在职人员。"_s},
    };
    for (const Case &c : cases)
        for (bool sheet : {false, true}) {
            messages.clear();
            asked.clear();
            auto w = bankDialog(dir.filePath(u"x"_s), context());
            c.prepare(*w);
            QTest::mouseClick(sheet ? w->btnExcel : w->btnText, Qt::LeftButton);
            EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.what;
            EXPECT_TRUE(asked.isEmpty()) << c.what;
        }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// 代发格式设置... of a bank without a format asks first; yes gives the bank
// a first part and opens the format window, no changes nothing.
TEST_F(BankWindowsTest, TheFormatButtonOffersAFirstPart)
{
    auto w = bankDialog(QString(), context());
    messages.answers = {Msg::Answer::No};
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseClick(w->btnFormat, Qt::LeftButton); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{u"该银行还没有设置代发格式，现在设置吗？"_s});
    EXPECT_FALSE(formats().hasFormat(kBank));

    messages.clear();
    whenModal<TFrmBankAgentFormat>([](TFrmBankAgentFormat *f) {
        EXPECT_EQ(f->sePartCount->value(), 1);
        EXPECT_TRUE(f->tabParts->isTabVisible(0));
        EXPECT_TRUE(f->btnOk->isEnabled());
        f->cbxContent->setCurrentText(BankContent::EmpNo);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w->btnFormat, Qt::LeftButton);
    const BankFormat saved = *formats().load(kBank);
    ASSERT_EQ(saved.parts.size(), 1);
    EXPECT_EQ(saved.parts.at(0).content, BankContent::EmpNo);

    // a bank with its format opens the window straight away
    messages.clear();
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseClick(w->btnFormat, Qt::LeftButton); }), u"TFrmBankAgentFormat"_s);
    EXPECT_TRUE(messages.texts().isEmpty());

    w->cbxBank->setCurrentIndex(-1);
    QTest::mouseClick(w->btnFormat, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"没有银行资料！"_s);
}

// The files need the export right, the format the edit right; without the
// export right nothing is asked, written or remembered.
TEST_F(BankWindowsTest, RightsGateTheFilesAndTheFormat)
{
    formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
    {
        auto w = bankDialog(dir.filePath(u"x.txt"_s), context(true, false));
        EXPECT_TRUE(w->btnFormat->isEnabled());
        EXPECT_FALSE(w->btnText->isEnabled());
        EXPECT_FALSE(w->btnExcel->isEnabled());
        w->TextClick();
        w->ExcelClick();
        EXPECT_TRUE(asked.isEmpty());
        w->edTitle->setText(u"不保存"_s);
        w->reject();
    }
    EXPECT_EQ(db().scalar(u"select count(*) from PayAgentFileFmt"_s).toInt(), 0);
    auto w = bankDialog(dir.filePath(u"x.txt"_s), context(false, true));
    EXPECT_FALSE(w->btnFormat->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { w->FormatClick(); }), QString());
    EXPECT_TRUE(w->btnText->isEnabled());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// ------------------------------------------------------------ the pay sheet

TEST_F(BankWindowsTest, F10OfThePaySheetOpensTheBankFile)
{
    TempConfigFolder config;
    TFrmPay w;
    w.show();
    ASSERT_EQ(w.chosenPayAccount(), kAccount);
    EXPECT_TRUE(w.F10BTN->isEnabled());
    EXPECT_TRUE(w.mnuBank->isEnabled());
    whenModal<TFrmBankAgent>([](TFrmBankAgent *d) {
        EXPECT_EQ(d->cbxAmount->count(), 10);
        EXPECT_TRUE(d->btnText->isEnabled());
        EXPECT_TRUE(d->btnFormat->isEnabled());
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(modalOpenedBy([&] { w.mnuBank->trigger(); }), u"TFrmBankAgent"_s);

    // the sheet showing 离职人员 hands its choice over: the file pays the
    // leavers of the month whose pay was computed this month
    formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
    db().exec(u"update person200712 set cz=1, cz_date='2007-12-20', leavepaycalc='200712' where emp_no='0002'"_s);
    w.rbResigned->setChecked(true);
    whenModal<TFrmBankAgent>([&](TFrmBankAgent *d) {
        EXPECT_EQ(d->windowTitle(), u"银行代发（离职人员）"_s);
        d->cbxBank->setCurrentText(kBank);
        d->cbxAmount->setCurrentText(kAmount2);
        d->cbHead->setChecked(false);
        d->chooseFile = [&](bool) { return dir.filePath(u"离职"_s); };
        QTest::mouseClick(d->btnText, Qt::LeftButton);
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(FileBytes(dir.filePath(u"离职.txt"_s)), QByteArray("0002\r\n"));
}

// ------------------------------------------------- files made again, kills

const QList<BankPart> kNumberAndAmount{Part(BankContent::EmpNo), Part(BankContent::Amount)};
const QStringList kLiveLines{u"0001,1780.28"_s, u"0002,1780.50"_s, u"0003,0.00"_s, u"0004,12.35"_s,
                             u"0010,2656.36"_s};

// Everybody was paid by the first file and the bank refused it: the clerk
// is offered to replace it before anything is refused, and the file made
// again pays everybody once more while the first no longer counts. Paying
// only what is owed is refused, naming the file that paid them.
TEST_F(BankWindowsTest, AFileIsMadeAgainWhenEverybodyWasPaid)
{
    formats().save(Format(kNumberAndAmount, BankSeparator::Comma));
    writeThroughTheDialog(u"first"_s);
    EXPECT_EQ(offered, QList<QStringList>());  // nothing to replace yet
    EXPECT_EQ(ReadLines(dir.filePath(u"first.txt"_s)), kLiveLines);

    messages.clear();
    writeThroughTheDialog(u"again"_s, 0);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.at(0).size(), 2);
    EXPECT_TRUE(offered.at(0).at(1).startsWith(u"替换 在职人员 first.txt（"_s)) << offered.at(0).at(1).toStdString();
    EXPECT_TRUE(offered.at(0).at(1).endsWith(u"，5人，合计6229.49"_s)) << offered.at(0).at(1).toStdString();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains(u"以下人员本月已代发，没有再代发：\n0001 张三：已代发 first.txt（"_s))
        << messages.last().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"again.txt"_s)));

    // replaced under its own name: the bank gets the file again
    messages.clear();
    writeThroughTheDialog(u"first"_s, 1);
    EXPECT_EQ(ReadLines(dir.filePath(u"first.txt"_s)), kLiveLines);
    EXPECT_TRUE(messages.last().contains(u"替换了代发文件：在职人员 first.txt（"_s)) << messages.last().toStdString();
    EXPECT_EQ(recorded(PaidFile::kReplaced), 1);
    EXPECT_EQ(recorded(PaidFile::kDone), 1);
    // and under the name of the counted file only by replacing it
    messages.clear();
    writeThroughTheDialog(u"first"_s, 0);
    EXPECT_TRUE(messages.last().contains(u"以下人员本月已代发"_s)) << messages.last().toStdString();
}

// The choice to replace lists only the dialog's own view's files: the
// leavers' dialog neither the live file nor the cash handed out (recorded
// through its 现金已发放..., naming the person and amount), the live dialog
// neither the leavers' file nor the cash.
TEST_F(BankWindowsTest, TheReplaceChoiceListsOnlyThisViewsFiles)
{
    formats().save(Format(kNumberAndAmount, BankSeparator::Comma));
    resign({u"0002"_s, u"0006"_s});
    {
        BankAgentContext c = context();
        c.resigned = true;
        auto w = bankDialog(QString(), c);
        w->cbxAmount->setCurrentText(kAmount2);
        QTest::mouseClick(w->btnCash, Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 2);
        EXPECT_EQ(messages.shown.at(0).text,
                  u"以下发薪形式为“发现金”的离职人员，尚未发放的工资已经用现金发给本人了吗？\n0006 孙七 600.00\n"
                  u"共1人，合计600.00。\n确认后记为已发放，以后不再发放。"_s);
        EXPECT_EQ(messages.last(), u"离职人员现金发放已经记录：共1人，金额合计600.00。"_s);
    }
    writeThroughTheDialog(u"leavers"_s, 0, true);
    EXPECT_EQ(offered, QList<QStringList>());  // the cash is not a file to replace
    EXPECT_EQ(ReadLines(dir.filePath(u"leavers.txt"_s)), QStringList{u"0002,1780.50"_s});

    writeThroughTheDialog(u"live"_s);
    EXPECT_EQ(offered, QList<QStringList>());
    writeThroughTheDialog(u"live2"_s, 0);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.at(0).size(), 2);
    EXPECT_TRUE(offered.at(0).at(1).startsWith(u"替换 在职人员 live.txt"_s)) << offered.at(0).at(1).toStdString();
    offered.clear();
    writeThroughTheDialog(u"leavers2"_s, 0, true);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.at(0).size(), 2);
    EXPECT_TRUE(offered.at(0).at(1).startsWith(u"替换 离职人员 leavers.txt"_s)) << offered.at(0).at(1).toStdString();
}

// A program killed while writing the file, before it took its name or right
// after, on this workstation or another: the dialog settles the file before
// its checks. On the facts where they tell (the file found as recorded:
// done; never named here: void, its hidden part removed), else on the
// clerk's word. Then the dialog's file pays what is still owed, read from
// disk.
TEST_F(BankWindowsTest, AKilledFileIsSettledInTheDialog)
{
    formats().save(Format(kNumberAndAmount, BankSeparator::Comma));
    struct Case {
        const char *name;
        bool afterRename;
        bool elsewhere;                 // written on another workstation
        QList<Msg::Answer> answers;     // the clerk's word, when asked
        bool asked;
        bool paidAgain;                 // the next file pays everybody
    };
    const Case cases[] = {
        {"here, killed before the rename", false, false, {}, false, true},
        {"here, killed after the rename", true, false, {}, false, false},
        {"elsewhere, found as recorded", true, true, {}, false, false},
        {"elsewhere, not named: never reached the bank", false, true, {Msg::Answer::No, Msg::Answer::Yes}, true, true},
        {"elsewhere, not named: the clerk does not know", false, true, {Msg::Answer::No, Msg::Answer::No}, true, false},
        {"elsewhere, not named: it reached the bank", false, true, {Msg::Answer::Yes}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"delete from payfileline200712"_s);
        db().exec(u"delete from payfile200712"_s);
        for (const QString &f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(f));
        const QString killed = dir.filePath(u"killed.txt"_s);
        BankFileRequest r = Request();
        BankFileWriteSteps steps;
        (c.afterRename ? steps.stopAfterRename : steps.stopBeforeRename) = [] { return true; };
        WriteBankFile(db(), PayItemSetup::kCode, r, killed, QDateTime(QDate(2007, 12, 31), QTime(9, 0)), steps);
        if (c.elsewhere)
            db().exec(u"update payfile200712 set host='车间电脑'"_s);

        messages.clear();
        messages.answers = c.answers;
        offered.clear();
        writeThroughTheDialog(u"next"_s, 0);
        const bool asked = !messages.texts().isEmpty() && messages.texts().at(0).startsWith(u"代发文件%1（工作站车间电脑"_s.arg(killed));
        EXPECT_EQ(asked, c.asked) << messages.texts().join(u" | "_s).toStdString();
        if (c.paidAgain) {
            EXPECT_EQ(ReadLines(dir.filePath(u"next.txt"_s)), kLiveLines) << messages.texts().join(u" | "_s).toStdString();
            EXPECT_EQ(recorded(PaidFile::kVoid), 1);
        } else {
            EXPECT_FALSE(QFile::exists(dir.filePath(u"next.txt"_s)));
            EXPECT_TRUE(messages.last().contains(u"以下人员本月已代发"_s)) << messages.last().toStdString();
            EXPECT_FALSE(messages.last().contains(u"没有写完，已作废"_s));
        }
        const bool leftPending = c.answers == QList<Msg::Answer>{Msg::Answer::No, Msg::Answer::No};
        EXPECT_EQ(recorded(PaidFile::kPending), leftPending ? 1 : 0);
        if (recorded(PaidFile::kPending) == 0)
            EXPECT_EQ(hiddenParts(), QStringList());
    }
}

}  // namespace testfile_payroll_bankwindows_dbtest
