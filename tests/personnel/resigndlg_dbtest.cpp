// The resignation dialog "员工离职" driven through its widgets.

#include "database/rowread.h"
#include "personnel/windows/frmresigndlg.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace testfile_personnel_resigndlg_dbtest {

namespace {

// Gives each test two reasons and two types with known codes, a way to read a person as a column
// map, and a way to pick from a combo through its pop-up.
class ResignDlgTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        // The tests expect exactly two rows in each combo and choose by row index, so rows already
        // in the tables have to go first.
        db().exec(u"delete from czcode"_qs);
        db().exec(u"delete from resigntype"_qs);
        // out of code order, the second name with blanks around it
        db().exec(u"insert into czcode (fcode, reason) values ('02', ' 家庭原因  '), ('01', '个人原因')"_qs);
        // The trailing blank in 辞退 shows that the list keeps the stored text while the dialog's
        // result is trimmed.
        db().exec(u"insert into resigntype (fcode, resigntype) values ('R2', '辞退 '), ('R1', '辞职')"_qs);
    }

    // The person's row as the list holds it: columns by lower-case name.
    QVariantMap personRow(qint64 issue)
    {
        QSqlQuery q = db().query(u"select * from %1 where issue=?"_qs.arg(PersonRecord::tableName()), {issue});
        // Stays empty when no row has this issue.
        QVariantMap row;
        if (nextRow(q))
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i).toLower(), q.value(i));
        return row;
    }

    // Chooses a row in the combo's pop-up list as the user does.
    static void choose(CodeLookupCombo *combo, int row)
    {
        // Goes through the pop-up and the Return key rather than setting the index in code, so the
        // combo's own handling of a choice is exercised. Column 1 holds the name and column 0 the
        // code. Rows stand in code order: row 1 is 02 or R2, although those were inserted first.
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        list->setCurrentIndex(combo->model()->index(row, 1));
        QTest::keyClick(list, Qt::Key_Return);
        // A list still open would mean that Return did not complete the choice.
        EXPECT_FALSE(list->isVisible());
    }

    // Inserts a new A001 at each call, so a test that calls it in a loop has to empty the person
    // table between rounds. Department 00101 and card 0012345 have leading zeros that must survive
    // to the labels.
    QVariantMap zhang()
    {
        return personRow(addPerson(db(), u"A001"_qs, u"张三"_qs,
                                   {{u"sex"_qs, u"女"_qs},
                                    {u"rz_date"_qs, QDate(2021, 3, 15)},
                                    {u"dept_no"_qs, u"00101"_qs},
                                    {u"deptment"_qs, u"一车间"_qs},
                                    {u"zw_name"_qs, u"组长"_qs},
                                    {u"card_no"_qs, u"0012345"_qs},
                                    {u"finger_no"_qs, u"88"_qs}}));
    }
};

TEST_F(ResignDlgTest, CaptionAndLabelsShowThePersonsRow)
{
    TFrmResignDlg d;
    d.showPerson(zhang());
    EXPECT_EQ(d.windowTitle(), u"员工离职"_qs);
    const QList<QPair<QLabel *, QString>> expected = {
        {d.LblEmp_no, u"A001"_qs},     {d.Lblemp_name, u"张三"_qs},   {d.LblSex, u"女"_qs},
        {d.Lblrz_date, u"2021-03-15"_qs}, {d.Lbldept_no, u"00101"_qs}, {d.LblDeptment, u"一车间"_qs},
        {d.LblZw_name, u"组长"_qs},    {d.LblCard_no, u"0012345"_qs}, {d.LblFinger_no, u"88"_qs},
    };
    for (const auto &[label, text] : expected)
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
    EXPECT_EQ(d.btnOk->text(), u"确定"_qs);
    EXPECT_EQ(d.btnCancel->text(), u"取消"_qs);
    // showPerson brings no resignation date, so the picker stands at today.
    EXPECT_EQ(d.wwDBDateTimePicker1->date(), QDate::currentDate());
}

TEST_F(ResignDlgTest, MissingValuesLeaveTheirLabelsEmpty)
{
    TFrmResignDlg d;
    // Only number and name are given; an empty hire date must show as an empty label, not as some
    // default date.
    d.showPerson(personRow(addPerson(db(), u"B1"_qs, u"李四"_qs)));
    EXPECT_EQ(d.LblEmp_no->text(), u"B1"_qs);
    EXPECT_EQ(d.Lblrz_date->text(), QString());
    EXPECT_EQ(d.LblFinger_no->text(), QString());
}

TEST_F(ResignDlgTest, CombosListTheCodeRowsAndTheChoiceGivesTheName)
{
    TFrmResignDlg d;
    // The expected names keep their stored blanks; trimming is checked on what AskResignation
    // hands back.
    struct Case {
        CodeLookupCombo *combo;
        QString title;
        QStringList codes, names;
    } const cases[] = {
        {d.dblczcode, u"离职原因"_qs, {u"01"_qs, u"02"_qs}, {u"个人原因"_qs, u" 家庭原因  "_qs}},
        {d.dblLztype, u"离职类型"_qs, {u"R1"_qs, u"R2"_qs}, {u"辞职"_qs, u"辞退 "_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QAbstractItemModel *m = c.combo->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), u"代码"_qs);
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), c.title);
        ASSERT_EQ(m->rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(m->index(r, 0).data().toString(), c.codes.at(r));
            EXPECT_EQ(m->index(r, 1).data().toString(), c.names.at(r));
        }
        EXPECT_EQ(c.combo->currentText(), QString());  // nothing chosen at first
        // The second round calls this on a dialog already visible, which changes nothing.
        d.show();
        choose(c.combo, 1);
        // Text and code must come from the same row: row 1 of the type combo gives "辞退 " and R2.
        EXPECT_EQ(c.combo->currentText(), c.names.at(1));
        EXPECT_EQ(c.combo->currentCode(), c.codes.at(1));
    }
}

TEST_F(ResignDlgTest, OkGivesTheDateAndTheTrimmedTexts)
{
    const QVariantMap person = zhang();
    PersonList::Resignation r;
    r.date = QDate(2024, 5, 20);
    QString shownNumber;
    QDate startDate;
    // Set up before AskResignation, which does not return until the dialog is closed. What the
    // callback sees goes into locals and is compared afterwards.
    whenModal<TFrmResignDlg>([&](TFrmResignDlg *d) {
        shownNumber = d->LblEmp_no->text();
        startDate = d->wwDBDateTimePicker1->date();
        d->wwDBDateTimePicker1->setDate(QDate(2024, 5, 31));
        // Row 1 in both combos is the name stored with blanks, so the results below prove the
        // trimming: " 家庭原因  " comes back as 家庭原因.
        choose(d->dblczcode, 1);
        choose(d->dblLztype, 1);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(AskResignation(nullptr, person, r));
    EXPECT_EQ(shownNumber, u"A001"_qs);
    EXPECT_EQ(startDate, QDate(2024, 5, 20));
    EXPECT_EQ(r.date, QDate(2024, 5, 31));
    EXPECT_EQ(r.reason, u"家庭原因"_qs);
    EXPECT_EQ(r.type, u"辞退"_qs);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ResignDlgTest, NothingChosenGivesEmptyTextsAndTheStartDate)
{
    PersonList::Resignation r;  // no date: the dialog starts at today
    // A reason left over from the caller must be overwritten with an empty text when OK is pressed
    // without a choice.
    r.reason = u"old"_qs;
    whenModal<TFrmResignDlg>([](TFrmResignDlg *d) { QTest::mouseClick(d->btnOk, Qt::LeftButton); });
    ASSERT_TRUE(AskResignation(nullptr, zhang(), r));
    EXPECT_EQ(r.date, QDate::currentDate());
    EXPECT_EQ(r.reason, QString());
    EXPECT_EQ(r.type, QString());
}

TEST_F(ResignDlgTest, CancelAndEscapeGiveFalseAndChangeNothing)
{
    const std::function<void(TFrmResignDlg *)> closers[] = {
        [](TFrmResignDlg *d) { QTest::mouseClick(d->btnCancel, Qt::LeftButton); },
        [](TFrmResignDlg *d) { QTest::keyClick(d, Qt::Key_Escape); },
    };
    for (const auto &close : closers) {
        PersonList::Resignation r;
        r.date = QDate(2024, 5, 20);
        whenModal<TFrmResignDlg>([&close, this](TFrmResignDlg *d) {
            // Date and reason are both changed before closing, so an edit leaking into the
            // caller's record would show in the checks below.
            d->wwDBDateTimePicker1->setDate(QDate(2024, 6, 1));
            choose(d->dblczcode, 0);
            // Queued before closing, so that a question raised on the way out finds its answer.
            messages.answers = {Msg::Answer::No};  // 放弃
            close(d);
        });
        EXPECT_FALSE(AskResignation(nullptr, zhang(), r));
        EXPECT_EQ(r.date, QDate(2024, 5, 20));
        EXPECT_EQ(r.reason, QString());
        // zhang() adds A001 again in the next round; without this the number would have two live
        // rows.
        db().exec(u"delete from %1"_qs.arg(PersonRecord::tableName()));
    }
}

TEST_F(ResignDlgTest, ABlankDateIsRefusedAndTheDialogStaysOpen)
{
    PersonList::Resignation r;
    r.date = QDate(2024, 5, 20);
    bool openAfterRefusal = false;
    bool pickerFocused = false;
    QString refusal;
    whenModal<TFrmResignDlg>([&](TFrmResignDlg *d) {
        NullableDateEdit *picker = d->wwDBDateTimePicker1;
        // A widget reports focus only inside the active window, and the focus check below relies
        // on that.
        QApplication::setActiveWindow(d);
        picker->setFocus();
        picker->selectAll();
        QTest::keyClick(picker, Qt::Key_Delete);
        EXPECT_TRUE(picker->isNull());
        // Focus is moved off the picker first, so finding it there after the click shows that the
        // refusal put it back.
        d->btnOk->setFocus();
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // Message, visibility and focus are read before the second click, which closes the dialog.
        refusal = messages.last();
        openAfterRefusal = d->isVisible();
        pickerFocused = picker->hasFocus();
        // With a valid date the second OK is accepted; otherwise the dialog would stay open and
        // AskResignation would not return.
        picker->setDate(QDate(2024, 7, 1));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(AskResignation(nullptr, zhang(), r));
    EXPECT_EQ(refusal, u"请输入离职日期!"_qs);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(pickerFocused);
    EXPECT_EQ(r.date, QDate(2024, 7, 1));
}

TEST_F(ResignDlgTest, AnInvalidStartDateStartsAtToday)
{
    // Blanking is for the user; a caller's missing date means today.
    TFrmResignDlg d;
    // Shows that the picker itself can be blank. The dialog AskResignation opens is a separate
    // one, and there the missing date of r must turn into today.
    d.wwDBDateTimePicker1->setValue(QDate());
    EXPECT_TRUE(d.wwDBDateTimePicker1->isNull());
    PersonList::Resignation r;
    QDate start;
    whenModal<TFrmResignDlg>([&start](TFrmResignDlg *dlg) {
        start = dlg->wwDBDateTimePicker1->date();
        dlg->reject();
    });
    EXPECT_FALSE(AskResignation(nullptr, zhang(), r));
    EXPECT_EQ(start, QDate::currentDate());
}

TEST_F(ResignDlgTest, EnterMovesToTheNextControlAndPressesOk)
{
    PersonList::Resignation r;
    r.date = QDate(2024, 5, 20);
    QStringList visited;
    whenModal<TFrmResignDlg>([&visited](TFrmResignDlg *d) {
        QApplication::setActiveWindow(d);
        d->wwDBDateTimePicker1->setFocus();
        for (int i = 0; i < 3; ++i) {
            // The focus widget is looked up anew each round, so each Return goes wherever the
            // previous one led. If nothing has focus, an empty name is recorded and the comparison
            // below fails.
            QWidget *w = QApplication::focusWidget();
            visited << (w ? w->objectName() : QString());
            QTest::keyClick(w ? w : d, Qt::Key_Return);
        }
        visited << (QApplication::focusWidget() == d->btnOk ? u"btnOk"_qs : u"?"_qs);
        QTest::keyClick(d->btnOk, Qt::Key_Return);  // pressed: 确定
    });
    ASSERT_TRUE(AskResignation(nullptr, zhang(), r));
    // Three Returns lead from the date through reason and type to OK, passing the combos without a
    // choice.
    EXPECT_EQ(visited, (QStringList{u"wwDBDateTimePicker1"_qs, u"dblczcode"_qs, u"dblLztype"_qs, u"btnOk"_qs}));
    // Return must move on without altering the date that was passed in.
    EXPECT_EQ(r.date, QDate(2024, 5, 20));
}

}  // namespace

}  // namespace testfile_personnel_resigndlg_dbtest
