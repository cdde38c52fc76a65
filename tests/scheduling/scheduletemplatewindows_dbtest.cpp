// The schedule editor's helper dialogs driven through their widgets: the
// template chooser (list, delete, names with blanks), the fill dialog (its
// list, the codes rebuilt on every tick, its checks) and the replace dialog.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "scheduling/scheduletemplates.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmcopyteam.h"
#include "scheduling/windows/frmteamreplace.h"
#include "scheduling/windows/frmteamtbsele.h"
#include "scheduling/windows/teamsele.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_scheduling_scheduletemplatewindows_dbtest {

namespace {

// Fixture for the helper dialogs. A test puts templates or shifts into the database through
// templates() or addShift(), then drives a dialog by its widgets and compares what comes back. The
// dialogs are constructed without a database argument, so the set-up and the login have to be done
// before one is opened.
class ScheduleTemplateWindowsTest : public ProgramDbTest {
protected:
    // An override does not run the base version by itself, so the base set-up is called
    // explicitly, and before the login.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    // Gives a new ScheduleTemplates over db() on each call. The tests hold no instance between a
    // change made by a dialog and the check after it, so a check cannot pass on something an
    // earlier object remembered.
    ScheduleTemplates templates() { return ScheduleTemplates(db()); }

    // Shifts added here share the same times, so they differ only in code and name. The 08:00 and
    // 17:00 are the times the fill dialog's lines are expected to show; the other periods stay
    // empty.
    void addShift(const QString &code, const QString &name)
    {
        AddDayShift(db(), AccountCode, code, name, {QStringLiteral("08:00"), QStringLiteral("17:00"), QStringLiteral("06:00"), QStringLiteral("20:00"), 0});
    }
    // Makes the row current and then clicks it, as a user would. The click goes to the viewport
    // because visualItemRect() is in viewport coordinates. Use it on a shown list and an existing
    // row: item() gives null outside the list.
    static void select(QListWidget *list, int row)
    {
        QListWidgetItem *item = list->item(row);
        list->setCurrentItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // Collects the lines in row order, so a comparison with an expected list checks the order as
    // well as the contents.
    static QStringList texts(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Takes the message boxes of the code under test: shown holds kind and text in order, and
    // answers holds the replies queued for confirmations. Call clear() before a step whose
    // messages are counted, or earlier ones are counted too.
    MessageRecorder messages;
};

TEST_F(ScheduleTemplateWindowsTest, ChooserListsTheTemplatesOnEveryShow)
{
    // Saved in the reverse of the order expected below, so a list that merely kept the order of
    // saving would fail.
    templates().save(QStringLiteral("夜班表"), {QStringLiteral("N")}, QDate(2026, 11, 30));
    templates().save(QStringLiteral("A 表"), {QStringLiteral("A")}, QDate(2026, 12, 14));

    Tfrmteamtbsele chooser;
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("班次表选择"));
    chooser.show();
    // The expected lines come from TemplateLine itself. This checks which templates are listed and
    // in what order, not how a line is laid out.
    EXPECT_EQ(texts(chooser.ListBox1),
              (QStringList{TemplateLine({QStringLiteral("A 表"), QDate(2026, 12, 14)}),
                           TemplateLine({QStringLiteral("夜班表"), QDate(2026, 11, 30)})}));
    EXPECT_TRUE(chooser.Header1->text().startsWith(QStringLiteral("班次表名称")));
    EXPECT_TRUE(chooser.Header1->text().endsWith(QStringLiteral("修改日期")));
    EXPECT_TRUE(chooser.BitBtn1->isDefault());
    // Showing the dialog selects nothing, so there is no name yet.
    EXPECT_EQ(chooser.selectedName(), QString());

    // The same dialog object is shown twice, with one template removed and one added while it is
    // hidden. A list filled only once would still show the removed one, and a list filled without
    // clearing would have four lines.
    chooser.hide();
    templates().remove(QStringLiteral("夜班表"));
    templates().save(QStringLiteral("B"), {}, QDate(2026, 12, 1));
    chooser.show();
    EXPECT_EQ(texts(chooser.ListBox1), (QStringList{TemplateLine({QStringLiteral("A 表"), QDate(2026, 12, 14)}),
                                                    TemplateLine({QStringLiteral("B"), QDate(2026, 12, 1)})}));
}

// Two names that differ only by a leading blank are separate templates, so the chooser must hand
// back the name exactly as stored. Trimming it would open the wrong one.
TEST_F(ScheduleTemplateWindowsTest, ChooserGivesTheNameWithItsBlanks)
{
    templates().save(QStringLiteral("早班 A"), {QStringLiteral("A")}, QDate(2026, 12, 1));
    templates().save(QStringLiteral(" 早班 A"), {QStringLiteral("B")}, QDate(2026, 12, 2));

    QString chosen;
    // The handler is registered before the call because ChooseScheduleTemplate() returns only once
    // its dialog is closed. The handler has to close the dialog itself, here with BitBtn1.
    whenModal<Tfrmteamtbsele>([&](Tfrmteamtbsele *d) {
        ASSERT_EQ(d->ListBox1->count(), 2);
        // The row is found by its leading blank, so the test does not depend on how the two names
        // are sorted.
        const int row = d->ListBox1->item(0)->text().startsWith(u' ') ? 0 : 1;
        select(d->ListBox1, row);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseScheduleTemplate(nullptr, chosen));
    EXPECT_EQ(chosen, QStringLiteral(" 早班 A"));
    // The contents tell the two templates apart: "B" was saved under the name with the blank, "A"
    // under the other.
    EXPECT_EQ(templates().load(chosen)->first(), QStringLiteral("B"));

    // 确定 without a selected line, and 取消, choose nothing
    chosen = QStringLiteral("kept");
    whenModal<Tfrmteamtbsele>([](Tfrmteamtbsele *d) { QTest::mouseClick(d->BitBtn1, Qt::LeftButton); });
    EXPECT_FALSE(ChooseScheduleTemplate(nullptr, chosen));
    // Here a line is selected, so the refusal comes from the button alone. In both refused runs
    // the caller's string must keep its old value.
    whenModal<Tfrmteamtbsele>([](Tfrmteamtbsele *d) {
        select(d->ListBox1, 0);
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(ChooseScheduleTemplate(nullptr, chosen));
    EXPECT_EQ(chosen, QStringLiteral("kept"));
}

TEST_F(ScheduleTemplateWindowsTest, ChooserDeletesAfterConfirmation)
{
    Tfrmteamtbsele chooser;
    chooser.show();
    // Nothing has been saved in this test yet, so the button gives an error instead of asking for
    // confirmation.
    QTest::mouseClick(chooser.BitBtn3, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).kind, Msg::Kind::Error);
    EXPECT_EQ(messages.shown.at(0).text, QStringLiteral("没有项目可删除!"));
    chooser.hide();

    // the other name differs only by its leading blank: only the chosen one goes
    templates().save(QStringLiteral("早班 A"), {}, QDate(2026, 12, 1));
    templates().save(QStringLiteral(" 早班 A"), {}, QDate(2026, 12, 1));
    chooser.show();
    const int row = chooser.ListBox1->item(0)->text().startsWith(u' ') ? 0 : 1;
    select(chooser.ListBox1, row);

    messages.clear();
    // With No as the answer, both the stored templates and the visible list must keep their two
    // entries.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(chooser.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(messages.shown.at(0).kind, Msg::Kind::Confirm);
    EXPECT_EQ(templates().list().size(), 2);
    EXPECT_EQ(chooser.ListBox1->count(), 2);

    messages.clear();
    // No answer is queued this time and the deletion still goes through, so the recorder's reply
    // without a queue counts as consent.
    QTest::mouseClick(chooser.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_FALSE(templates().exists(QStringLiteral(" 早班 A")));
    EXPECT_TRUE(templates().exists(QStringLiteral("早班 A")));
    // The list is refreshed by the deletion itself, without hiding and showing the dialog again,
    // and the dialog stays open.
    EXPECT_EQ(texts(chooser.ListBox1), QStringList{TemplateLine({QStringLiteral("早班 A"), QDate(2026, 12, 1)})});
    EXPECT_TRUE(chooser.isVisible());
}

// The code field is rebuilt from the check boxes after each change, in list order and with at most
// two codes.
TEST_F(ScheduleTemplateWindowsTest, FillDialogRebuildsTheCodesOnEveryTick)
{
    addShift(QStringLiteral("A01"), QStringLiteral("早班"));
    addShift(QStringLiteral("B2"), QStringLiteral("中班"));
    addShift(QStringLiteral("C03"), QStringLiteral("夜班"));

    Tfrmcopyteam dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("复制班次"));
    dialog.show();
    ASSERT_EQ(dialog.CheckListBox1->count(), 3);
    EXPECT_EQ(dialog.CheckListBox1->item(0)->text(),
              CopyTeamLine(QStringLiteral("A01"), QStringLiteral("早班"), QStringLiteral("08:00"),
                           QStringLiteral("17:00"), QString(), QString(), QString(), QString()));
    EXPECT_EQ(dialog.SpinEdit1->value(), 1);
    EXPECT_EQ(dialog.SpinEdit2->value(), 31);
    EXPECT_EQ(dialog.SpinEdit1->minimum(), 1);
    EXPECT_EQ(dialog.SpinEdit2->maximum(), 31);
    // Seven characters are just enough for two three-character codes and a comma, such as
    // "A01,C03" below.
    EXPECT_EQ(dialog.Edit1->maxLength(), 7);
    EXPECT_TRUE(dialog.Edit1->text().isEmpty());

    struct Tick {
        int row;
        Qt::CheckState state;
        QString codes;
    };
    // The steps build on one another. After the third, all three rows are ticked but only "A01,B2"
    // is shown; unticking row 0 then gives "B2,C03". C03 comes back although the text had lost it,
    // so the field must be computed from the boxes and not by editing its old text.
    const QList<Tick> ticks = {
        {2, Qt::Checked, QStringLiteral("C03")},
        {0, Qt::Checked, QStringLiteral("A01,C03")},    // list order, not tick order
        {1, Qt::Checked, QStringLiteral("A01,B2")},     // the first two only
        {0, Qt::Unchecked, QStringLiteral("B2,C03")},
        {1, Qt::Unchecked, QStringLiteral("C03")},
        {2, Qt::Unchecked, QString()},
    };
    for (const Tick &t : ticks) {
        // The state is set in code, without a mouse click, so the field has to follow the change
        // of state itself.
        dialog.CheckListBox1->item(t.row)->setCheckState(t.state);
        EXPECT_EQ(dialog.Edit1->text(), t.codes) << t.row;
    }
}

TEST_F(ScheduleTemplateWindowsTest, FillDialogRefusesEmptyAndUnknownCodes)
{
    addShift(QStringLiteral("A01"), QStringLiteral("早班"));
    addShift(QStringLiteral("B2"), QStringLiteral("中班"));

    Tfrmcopyteam dialog;
    dialog.show();
    struct Case {
        QString typed;
        QString message;  // "" when accepted
    };
    // Blanks alone count as empty, and each code of a pair is checked, not just the first.
    // "A01,B2," is exactly seven characters, so setText() does not shorten it and the trailing
    // comma reaches the check.
    const QList<Case> cases = {
        {QString(), QStringLiteral("班次不能为空!")},
        {QStringLiteral("   "), QStringLiteral("班次不能为空!")},
        {QStringLiteral("X9"), QStringLiteral("没有这样的班次!")},
        {QStringLiteral("A01,X9"), QStringLiteral("没有这样的班次!")},
        {QStringLiteral("A01,B2,"), QStringLiteral("没有这样的班次!")},  // "B2," is no code
    };
    for (const Case &c : cases) {
        messages.clear();
        dialog.Edit1->setText(c.typed);
        // Focus is moved off the field first. Otherwise the focus check below could pass just
        // because the field had never lost it.
        dialog.BitBtn2->setFocus();
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 1) << c.typed.toStdString();
        EXPECT_EQ(messages.shown.at(0).kind, Msg::Kind::Error);
        EXPECT_EQ(messages.shown.at(0).text, c.message) << c.typed.toStdString();
        EXPECT_TRUE(dialog.isVisible()) << c.typed.toStdString();
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit1) << c.typed.toStdString();
    }

    messages.clear();
    // A leading blank and a lower-case letter are accepted: " a01,B2" stands for A01 and B2.
    dialog.Edit1->setText(QStringLiteral(" a01,B2"));
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    // The streamed text is evaluated only when the check fails, so last() is not called while
    // nothing is recorded.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ScheduleTemplateWindowsTest, FillDialogGivesTheCodesAndTheRange)
{
    addShift(QStringLiteral("A01"), QStringLiteral("早班"));
    addShift(QStringLiteral("B2"), QStringLiteral("中班"));

    whenModal<Tfrmcopyteam>([](Tfrmcopyteam *d) {
        d->CheckListBox1->item(1)->setCheckState(Qt::Checked);
        d->SpinEdit1->setValue(5);
        d->SpinEdit2->setValue(40);  // held at 31
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ScheduleFill fill;
    // The ticked row 1 arrives as its code B2, without the rest of the line.
    ASSERT_TRUE(AskScheduleFill(nullptr, fill));
    EXPECT_EQ(fill.text, QStringLiteral("B2"));
    EXPECT_EQ(fill.from, 5);
    EXPECT_EQ(fill.to, 31);

    // a range backwards is handed on as it is: the fill then changes nothing
    whenModal<Tfrmcopyteam>([](Tfrmcopyteam *d) {
        d->Edit1->setText(QStringLiteral("A01"));
        // Each spin box keeps only its own limits. Neither pushes the other, so 20 to 3 can be
        // entered and is accepted without a message.
        d->SpinEdit1->setValue(20);
        d->SpinEdit2->setValue(3);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(AskScheduleFill(nullptr, fill));
    EXPECT_EQ(fill.text, QStringLiteral("A01"));
    EXPECT_EQ(fill.from, 20);
    EXPECT_EQ(fill.to, 3);

    // Starts again from an empty value, so the check after the cancel shows that the typed A01 was
    // not handed over.
    fill = ScheduleFill{};
    whenModal<Tfrmcopyteam>([](Tfrmcopyteam *d) {
        d->Edit1->setText(QStringLiteral("A01"));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(AskScheduleFill(nullptr, fill));
    EXPECT_TRUE(fill.text.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ScheduleTemplateWindowsTest, ReplaceDialogGivesWhatToReplaceAndWhere)
{
    addShift(QStringLiteral("A01"), QStringLiteral("早班"));
    addShift(QStringLiteral("B02"), QStringLiteral("中班"));

    whenModal<TfrmTeamReplace>([](TfrmTeamReplace *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("班次替换"));
        EXPECT_EQ(d->SpinEdit1->value(), 1);
        EXPECT_EQ(d->SpinEdit2->value(), 31);
        EXPECT_EQ(d->SpinEdit1->maximum(), 31);
        EXPECT_EQ(d->SpinEdit2->minimum(), 1);
        // "..." puts the picked codes into its field
        whenModal<Tfrmteamsele>([](Tfrmteamsele *p) {
            // Row 1 is ticked before row 0, yet the field reads "A01,B02": this picker also
            // follows list order.
            p->CheckListBox1->item(1)->setCheckState(Qt::Checked);
            p->CheckListBox1->item(0)->setCheckState(Qt::Checked);
            QTest::mouseClick(p->BitBtn1, Qt::LeftButton);
        });
        // This click opens the picker from within the outer dialog's handler and returns when the
        // picker closes, so the inner handler must already be registered.
        QTest::mouseClick(d->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(d->Edit2->text(), QStringLiteral("A01,B02"));
        // a cancelled picker leaves the field alone
        d->Edit1->setText(QStringLiteral(" A01 "));
        whenModal<Tfrmteamsele>([](Tfrmteamsele *p) { QTest::mouseClick(p->BitBtn2, Qt::LeftButton); });
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(d->Edit1->text(), QStringLiteral(" A01 "));
        d->SpinEdit1->setValue(10);
        d->SpinEdit2->setValue(20);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    SheetReplace r;
    ASSERT_TRUE(AskSheetReplace(nullptr, r));
    // The blanks stay in the field but not in the result: " A01 " is handed over as "A01".
    EXPECT_EQ(r.find, QStringLiteral("A01"));
    EXPECT_EQ(r.replacement, QStringLiteral("A01,B02"));
    EXPECT_EQ(r.from, 10);
    EXPECT_EQ(r.to, 20);

    // nothing is checked here: an unknown replacement is the editor's save's concern
    whenModal<TfrmTeamReplace>([](TfrmTeamReplace *d) {
        d->Edit1->setText(QStringLiteral("A01"));
        d->Edit2->setText(QStringLiteral("ZZ"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(AskSheetReplace(nullptr, r));
    EXPECT_EQ(r.replacement, QStringLiteral("ZZ"));
    // The first run ended with 10 and 20, yet this one gives 1 and 31, so the range is not
    // remembered between calls.
    EXPECT_EQ(r.from, 1);
    EXPECT_EQ(r.to, 31);

    r = SheetReplace{};
    whenModal<TfrmTeamReplace>([](TfrmTeamReplace *d) {
        d->Edit1->setText(QStringLiteral("A01"));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(AskSheetReplace(nullptr, r));
    EXPECT_TRUE(r.find.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

}  // namespace

}  // namespace testfile_scheduling_scheduletemplatewindows_dbtest
