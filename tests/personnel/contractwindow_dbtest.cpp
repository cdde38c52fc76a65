// 合同维护 and the sub-record editors driven through their widgets.

#include "core/loginstate.h"
#include "personnel/recordrefused.h"
#include "personnel/windows/frmpersoncon_ad.h"
#include "personnel/windows/frmpersonsub_ad.h"
#include "personnel/windows/nullabledateedit.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace testfile_personnel_contractwindow_dbtest {

using namespace Qt::StringLiterals;
using Contracts::Contract;

// Drives the contract and sub-record editors through their widgets and reads the result back from
// the database. Where a function such as EditPersonContract opens the editor, whenModal registers
// the handler first, because the call returns only after that handler has pressed a button; its
// result tells a save (true) from a cancel (false). The other tests construct the editor
// themselves, so they can pass it a file or change the database while it is open. Each call of
// contracts() or subRecords() builds a new store on the fixture's connection, so the checks share
// only what the database holds.
class ContractWindowTest : public PersonnelDbTest {
protected:
    Contracts::Store contracts() { return Contracts::Store(db(), AccountCode); }
    SubRecords::Store subRecords() { return SubRecords::Store(db(), AccountCode); }
};

TEST_F(ContractWindowTest, NewRenewalAndCorrection)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    // The editor's proposed dates are compared with the server's date, since the machine running
    // the test may have another date.
    const QDate today = dmsys.serverNow().date();
    whenModal<TFrmPersonCon_ad>([&](TFrmPersonCon_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"合同增加"_s);
        EXPECT_EQ(d->edtContDate->text(), u"新签"_s);
        EXPECT_FALSE(d->edtContDate->isEnabled());
        EXPECT_TRUE(d->DBComboBox2->isEnabled());
        EXPECT_EQ(d->DBComboBox2->currentText(), u"劳务合同"_s);
        EXPECT_EQ(d->DBComboBox1->currentText(), u"1年"_s);
        EXPECT_EQ(d->edtFrom->value().toDate(), today);
        EXPECT_EQ(d->edtTo->value().toDate(), today);
        d->DBComboBox2->setCurrentText(u"保密合同"_s);
        d->DBEdit27->setText(u"N-1"_s);
        d->DBComboBox1->setCurrentText(u"无固定期限"_s);
        d->BitBtn1->click();
    });
    // The last argument is the number of the contract: 0 opens the editor as 新签, 2 as 第2次续签.
    EXPECT_TRUE(EditPersonContract(u"Append"_s, u"合同增加"_s, p, 0));
    EXPECT_EQ(personValue(db(), p, u"ContStyle"_s).toString(), u"保密合同"_s);
    EXPECT_EQ(personValue(db(), p, u"ContYear"_s).toString(), u"无固定期限"_s);

    // Renewal 2 is asked for although only contract 0 exists. The number comes from the caller and
    // not from a count of rows, so afterwards there are two rows and the second has xh 2.
    whenModal<TFrmPersonCon_ad>([&](TFrmPersonCon_ad *d) {
        EXPECT_EQ(d->edtContDate->text(), u"第2次续签"_s);
        // A renewal goes on under the earlier contract's number and type, so both inputs are
        // locked and N-1 is already filled in.
        EXPECT_FALSE(d->DBComboBox2->isEnabled());
        EXPECT_FALSE(d->DBEdit27->isEnabled());
        EXPECT_EQ(d->DBEdit27->text(), u"N-1"_s);
        d->BitBtn1->click();
    });
    EXPECT_TRUE(EditPersonContract(u"Append"_s, u"合同增加"_s, p, 2));
    const QList<Contract> all = contracts().contracts(p);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].xh, 2);
    EXPECT_EQ(all[1].contNo, u"N-1"_s);
    EXPECT_EQ(all[1].contStyle, u"保密合同"_s);
    // Saving the renewal settled the contract before it and moved the person's row on to the
    // renewal's text.
    EXPECT_TRUE(all[0].contok);
    EXPECT_EQ(personValue(db(), p, u"ContDate"_s).toString(), u"第2次续签"_s);

    // 取消 saves nothing
    whenModal<TFrmPersonCon_ad>([](TFrmPersonCon_ad *d) { d->BitBtn2->click(); });
    EXPECT_FALSE(EditPersonContract(u"Append"_s, u"合同增加"_s, p, 3));
    EXPECT_EQ(contracts().contracts(p).size(), 2);

    // 修改 keeps number and type
    whenModal<TFrmPersonCon_ad>([](TFrmPersonCon_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"合同修改"_s);
        d->DBComboBox1->setCurrentText(u"2年"_s);
        d->BitBtn1->click();
    });
    // A correction passes -1 in place of a contract number; the row to edit is found by the id at
    // the end.
    EXPECT_TRUE(EditPersonContract(u"Edit"_s, u"合同修改"_s, p, -1, nullptr, all[1].id));
    const Contract fixed = *contracts().contract(all[1].id);
    EXPECT_EQ(fixed.contYear, u"2年"_s);
    EXPECT_EQ(fixed.contNo, u"N-1"_s);
    EXPECT_EQ(fixed.contStyle, u"保密合同"_s);
}

TEST_F(ContractWindowTest, SubRecordEditorAddsAndEdits)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    // A new row needs only the person's issue; the columns are filled from the inputs when the
    // editor saves.
    SubRecords::Row fresh;
    fresh.issue = p;
    whenModal<TFrmPersonSub_ad>([](TFrmPersonSub_ad *d) {
        // One editor class serves several kinds of sub-record, here Fam and later Sca, and the
        // object name tells which kind was built.
        EXPECT_EQ(d->objectName(), u"FrmPersonFam_ad"_s);
        EXPECT_EQ(d->windowTitle(), u"家庭成员增加"_s);
        // editOf finds an input by its column name, the same key under which the saved value is
        // later read from the row.
        EXPECT_EQ(d->editOf(u"fname"_s)->maxLength(), 10);
        d->editOf(u"fname"_s)->setText(u"李四"_s);
        d->editOf(u"relation"_s)->setText(u"父亲"_s);
        d->BitBtn1->click();
    });
    EXPECT_TRUE(EditPersonSubRecord(SubRecords::Kind::Fam, u"Append"_s, u"家庭成员增加"_s, fresh));
    QList<SubRecords::Row> rows = subRecords().rows(SubRecords::Kind::Fam, p);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.value(u"relation"_s).toString(), u"父亲"_s);

    whenModal<TFrmPersonSub_ad>([](TFrmPersonSub_ad *d) {
        EXPECT_EQ(d->editOf(u"fname"_s)->text(), u"李四"_s);
        d->editOf(u"tele"_s)->setText(u"123"_s);
        d->BitBtn1->click();
    });
    // The row is passed as it was read, id included, so the save updates it: there is still one
    // row afterwards, and fname, which the handler did not touch, keeps its value.
    EXPECT_TRUE(EditPersonSubRecord(SubRecords::Kind::Fam, u"Edit"_s, u"家庭成员修改"_s, rows[0]));
    rows = subRecords().rows(SubRecords::Kind::Fam, p);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.value(u"tele"_s).toString(), u"123"_s);
    EXPECT_EQ(rows[0].values.value(u"fname"_s).toString(), u"李四"_s);
}

TEST_F(ContractWindowTest, ScanEditorCopiesTheFileIntoTheScanFolder)
{
    QTemporaryDir src, scans;
    // The space in the name matters: the editor is expected to turn it into an underscore, giving
    // 合同_第1页.png.
    const QString file = src.filePath(u"合同 第1页.png"_s);
    {
        // The inner block closes the file, so its content is on disk before loadScan is given the
        // path. The three bytes are no real image, which is enough because only the copy's name
        // and existence are checked.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("png");
    }
    const QString savedFolder = ScanFolder;
    ScanFolder = scans.path();
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    SubRecords::Row fresh;
    fresh.issue = p;
    {
        TFrmPersonSub_ad d(SubRecords::Kind::Sca, fresh);
        // This has to be an ASSERT, as the next lines dereference the pointer.
        ASSERT_NE(d.cbxstyle, nullptr);
        EXPECT_GE(d.cbxstyle->findText(u"劳动合同"_s), 0);
        d.cbxstyle->setCurrentText(u"劳动合同"_s);
        d.loadScan(file);
        EXPECT_EQ(d.editOf(u"photo"_s)->text(), u"合同_第1页.png"_s);
        d.BitBtn1->click();
    }
    // ScanFolder outlives this test while the temporary folder is deleted with scans, so the old
    // path is put back once the editor is done.
    ScanFolder = savedFolder;
    EXPECT_TRUE(QFile::exists(scans.filePath(u"合同_第1页.png"_s)));
    const QList<SubRecords::Row> rows = subRecords().rows(SubRecords::Kind::Sca, p);
    ASSERT_EQ(rows.size(), 1);
    // The row stores the bare file name without a folder, so it has to match the name of the copy
    // in the scan folder.
    EXPECT_EQ(rows[0].values.value(u"photo"_s).toString(), u"合同_第1页.png"_s);
    EXPECT_EQ(rows[0].values.value(u"style"_s).toString(), u"劳动合同"_s);
}

// Another clerk deleted the row or changed the contract while the editor was
// open: 确定 shows the refusal, the editor stays open with what the clerk
// typed, and nothing of it is written.
TEST_F(ContractWindowTest, EditorsShowARefusalAndKeepTheTyping)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    subRecords().add(SubRecords::Kind::Fam, p, {{u"fname"_s, u"李四"_s}});
    const SubRecords::Row read = subRecords().rows(SubRecords::Kind::Fam, p).first();
    {
        // The editor is shown without a modal loop, so the test keeps control and can delete the
        // row between the typing and the click.
        TFrmPersonSub_ad d(SubRecords::Kind::Fam, read);
        d.show();
        d.editOf(u"tele"_s)->setText(u"123"_s);
        subRecords().remove(SubRecords::Kind::Fam, read.id);
        d.BitBtn1->click();
        EXPECT_EQ(messages.texts(), QStringList{RecordRefusal::kDeleted});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.editOf(u"tele"_s)->text(), u"123"_s);
        EXPECT_TRUE(subRecords().rows(SubRecords::Kind::Fam, p).isEmpty());
    }
    // The collected texts are compared as a whole list, so the first refusal must be cleared
    // before the second is checked.
    messages.clear();
    const Contract contract = contracts().add(contracts().newContract(p, 0, dmsys.serverNow().date()));
    {
        TFrmPersonCon_ad d(contract, -1);
        d.show();
        d.DBComboBox1->setCurrentText(u"2年"_s);
        // Both corrections start from the same contract as read. The one saved first wins, and the
        // editor's 2年 then no longer rests on the stored row.
        Contract theirs = contract;
        theirs.contYear = u"3年"_s;
        contracts().change(contract, theirs);
        d.BitBtn1->click();
        EXPECT_EQ(messages.texts(), QStringList{RecordRefusal::kChanged});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DBComboBox1->currentText(), u"2年"_s);
        EXPECT_EQ(contracts().contract(contract.id)->contYear, u"3年"_s);
        // This is the person's latest contract, so the first correction also reached the person's
        // row; the refused 2年 remains only in the editor.
        EXPECT_EQ(personValue(db(), p, u"ContYear"_s).toString(), u"3年"_s);
    }
}

}  // namespace testfile_personnel_contractwindow_dbtest
