// The income tax window driven through its widgets: ESC退出's checks of the
// tax item, bracket edits kept in a working copy until a valid set is saved,
// a gap refused naming its row, F4's renumbering, the jump warning, the Esc
// key's question about unsaved edits and the edit right.

#include "core/dmsys.h"
#include "payroll/incometaxstore.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmincometax.h"
#include "payroll/windows/frmincometax_ad.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/common/screenfit.h"
#include "tests/payroll/support/taxbrackets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_payroll_incometaxwindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

class IncomeTaxWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // The starting table of the tests here: four gapless brackets whose deductions fit, the
        // last one open. The item below is left without tax item and threshold, so a test that
        // wants to get past those checks sets them itself.
        IncomeTaxStore(db()).save({
            bracket(1, "0", "500", "5", "0"),
            bracket(2, "500", "2000", "10", "25"),
            bracket(3, "2000", "5000", "15", "125"),
            bracket(4, "5000", nullptr, "20", "375"),
        });
        item.accname = u"工人"_s;
        item.gzname = u"个税"_s;
        item.prmode = u"所得税项"_s;
    }

    // The grid's rows as "no:from-to".
    static QStringList shown(const TFrmIncomeTax &w)
    {
        // Reads the cell texts, so it shows the window's working copy including unsaved edits; an
        // open end is an empty cell.
        QStringList out;
        for (int r = 0; r < w.Grid1->rowCount(); ++r)
            out << w.Grid1->item(r, 0)->text() + u':' + w.Grid1->item(r, 1)->text() + u'-' + w.Grid1->item(r, 2)->text();
        return out;
    }
    QStringList stored()
    {
        // Loads from the database apart from the window and writes rows in the same form as shown,
        // with an open end as empty text.
        QStringList out;
        for (const TaxBracket &b : IncomeTaxStore(db()).load())
            out << u"%1:%2-%3"_s.arg(b.itemNo).arg(b.from.toString(), b.to ? b.to->toString() : QString());
        return out;
    }

    // The window is given a pointer to this record and writes its settings into it, so tests read
    // the outcome here.
    PayItemRecord item;
    // Replies to questions are taken from answers; once none is queued, a question counts as
    // confirmed, which the deletions below rely on.
    MessageRecorder messages;
};

TEST_F(IncomeTaxWindowTest, BracketEditorFitsTheScreen)
{
    TaxBracket b;
    // Left without amounts apart from the number, so the editor is also built from a nearly empty
    // bracket.
    b.itemNo = 2;
    TFrmIncomeTax_ad editor(u"EDIT"_s, u"个人所得税设置修改"_s, b);
    ScreenFit::expectFits(&editor);
}

TEST_F(IncomeTaxWindowTest, EscExitChecksTheTaxItemThenHandsItsSettingsBack)
{
    TFrmIncomeTax w(&item, {u"应发工资"_s, u"个税"_s}, true);
    w.show();
    // The steps build on each other in one window: the second keeps what the first left and fills
    // in one more field, so the next check in order comes up.
    struct Step {
        std::function<void()> type;
        QString message;
        QWidget *focus;
    };
    const QList<Step> steps = {
        {[] {}, u"计算项目不能为空!"_s, w.cbTaxItem},
        {[&] { w.cbTaxItem->setCurrentText(u"应发工资"_s); }, u"请设置一个个税起征额!"_s, w.edtTaxPoint},
    };
    for (const Step &s : steps) {
        messages.clear();
        s.type();
        QTest::mouseClick(w.btnClose, Qt::LeftButton);
        // Exactly one message per click: the checks stop at the first fault and put the focus on
        // the field to mend.
        EXPECT_EQ(messages.texts(), QStringList{s.message});
        EXPECT_EQ(w.focusWidget(), s.focus);
        EXPECT_TRUE(w.isVisible());
    }
    // A refused exit must leave the record as it was; the settings are handed over only once the
    // checks pass.
    EXPECT_FALSE(item.taxPoint);

    messages.clear();
    w.edtTaxPoint->setText(u"1600"_s);
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(item.taxGzname, u"应发工资"_s);
    EXPECT_EQ(item.taxPoint, std::optional<int>(1600));
}

TEST_F(IncomeTaxWindowTest, F4RenumbersAndAGapIsRefusedNamingItsRowUntilMended)
{
    // Set beforehand so that leaving gets past the tax item checks and reaches the brackets.
    item.taxGzname = u"应发工资"_s;
    item.taxPoint = 1600;
    TFrmIncomeTax w(&item, {u"应发工资"_s}, true);
    w.show();
    const QStringList before = stored();
    // Grid rows count from 0, so this picks bracket 2, from 500 to 2000; deleting it opens the gap
    // between 500 and 2000.
    w.Grid1->selectRow(1);
    // One answer for two questions: the first F4 is declined and all four rows stay, the second is
    // confirmed.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(shown(w).size(), 4);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), (QStringList{u"确定要删除吗?"_s, u"确定要删除吗?"_s}));
    EXPECT_EQ(shown(w), (QStringList{u"1:0.00-500.00"_s, u"2:2000.00-5000.00"_s, u"3:5000.00-"_s}));

    // the gap is refused with the row named; the table and window stay
    messages.clear();
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"税率表第2级的起始额(2000.00)应等于第1级的结束额(500.00)"_s});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(stored(), before);

    // mended in the bracket editor (with a deduction that makes the tax
    // jump): warned, then saved
    whenModal<TFrmIncomeTax_ad>([](TFrmIncomeTax_ad *ed) {
        EXPECT_EQ(ed->windowTitle(), u"个人所得税设置修改"_s);
        EXPECT_EQ(ed->edtItemNo->text(), u"2"_s);
        ed->edtFrom->setText(u"500"_s);
        // At 500 the first bracket gives 25, but 15 percent with no deduction gives 75, so the set
        // is gapless and still jumps.
        ed->edtSukou->setText(u"0"_s);
        QTest::mouseClick(ed->btnOk, Qt::LeftButton);
    });
    w.Grid1->selectRow(1);
    QTest::keyClick(&w, Qt::Key_F3);
    messages.clear();
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    // Further jumps share this one box: at 5000 the tax is 750 against 625, yet a single message
    // is expected. The assertion guards the index access below.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Warning);
    EXPECT_TRUE(messages.texts()[0].contains(u"第2级起点的税额与第1级终点的税额不相等，请检查速算扣除数"_s));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stored(), (QStringList{u"1:0.00-500.00"_s, u"2:500.00-5000.00"_s, u"3:5000.00-"_s}));
}

TEST_F(IncomeTaxWindowTest, F2AppendsAfterTheLastBracketAndTheEditorWantsNumbers)
{
    TFrmIncomeTax w(&item, {}, true);
    w.show();
    whenModal<TFrmIncomeTax_ad>([](TFrmIncomeTax_ad *ed) {
        EXPECT_EQ(ed->windowTitle(), u"个人所得税设置增加"_s);
        EXPECT_EQ(ed->edtItemNo->text(), u"5"_s);
        ed->edtRatio->setText(u"abc"_s);
        // The refused OK leaves the editor open with the focus on the bad field, which lets the
        // same handler correct it and press OK again.
        QTest::mouseClick(ed->btnOk, Qt::LeftButton);
        EXPECT_EQ(ed->focusWidget(), ed->edtRatio);
        ed->edtRatio->setText(u"25"_s);
        ed->edtSukou->setText(u"1375"_s);
        QTest::mouseClick(ed->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{u"请输入数值!"_s});
    // the last bracket was open, so the new one starts at 0 and the set is
    // not yet usable: kept in the window only
    EXPECT_EQ(shown(w).size(), 5);
    // The flag and the grid show the new row while the table still holds four, so nothing was
    // written when the editor closed.
    EXPECT_TRUE(w.bracketsChanged());
    EXPECT_EQ(stored().size(), 4);
}

TEST_F(IncomeTaxWindowTest, TheEscKeyNeverDropsBracketEditsSilently)
{
    TFrmIncomeTax w(&item, {u"应发工资"_s}, true);
    w.show();
    // The last row, the open bracket from 5000, is removed so that there is an unsaved edit to ask
    // about.
    w.Grid1->selectRow(3);
    QTest::keyClick(&w, Qt::Key_F4);  // confirmed
    messages.clear();
    // No: the window and its edits stay
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_Escape);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(shown(w).size(), 3);
    // Yes: closed without the checks, nothing saved
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(stored().size(), 4);
}

TEST_F(IncomeTaxWindowTest, WithoutTheEditRightTheBracketsStayAsTheyAre)
{
    TFrmIncomeTax w(&item, {}, false);
    w.show();
    for (QPushButton *b : {w.btnAppend, w.btnEdit, w.btnDelete})
        EXPECT_FALSE(b->isEnabled());
    // The keys are tried apart from the buttons, since a disabled button alone would not stop a
    // shortcut; an empty string means no modal window came up.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    // Called directly, past the disabled button, so the method itself must respect the missing
    // right: it may neither ask for confirmation nor mark the brackets as changed.
    w.DeleteClick();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(w.bracketsChanged());
}

}  // namespace

}  // namespace testfile_payroll_incometaxwindow_dbtest
