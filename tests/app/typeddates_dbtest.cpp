// Every date box takes the date a clerk types whole, or refuses it with a
// message: a table of the boxes of the person editor, the registers and the
// dormitory dialogs, each given "2024-05-20" typed as a clerk types it.

#include "attendance_records/windows/frmapplyjb.h"
#include "attendance_records/windows/frmdiaoban.h"
#include "attendance_records/windows/frmleaverec.h"
#include "attendance_records/windows/frmtxrec.h"
#include "core/ui/typeddate.h"
#include "facilities/windows/frmdormin.h"
#include "facilities/windows/frmdormin_per.h"
#include "facilities/windows/frmdormout.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/nullabledateedit.h"
#include "tests/app/appframe_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace testfile_app_typeddates_dbtest {

namespace {

using TypedDatesTest = AppFrameTest;

// A dialog and the one of its date boxes a case types into.
struct DateBox {
    std::unique_ptr<QDialog> dialog;
    QDateTimeEdit *box = nullptr;
};

struct BoxCase {
    const char *name;
    std::function<DateBox()> open;
};

template <class Dialog>
DateBox boxOf(Dialog *d, QDateTimeEdit *box)
{
    return {std::unique_ptr<QDialog>(d), box};
}

QList<BoxCase> dateBoxes()
{
    const QString account = AccountCode;
    return {
        {"人事档案 入职日期 (blank)",
         [] {
             auto *d = new TFrmPerson_ad(QStringLiteral("Append"), 0);
             return boxOf(d, d->dateEdit(QStringLiteral("rz_date")));
         }},
        {"人事档案 出生日期 (holding a date)",
         [] {
             auto *d = new TFrmPerson_ad(QStringLiteral("Append"), 0);
             d->dateEdit(QStringLiteral("birth"))->setValue(QDate(1990, 12, 31));
             return boxOf(d, d->dateEdit(QStringLiteral("birth")));
         }},
        {"调班登记 调班日期",
         [account] {
             auto *d = new TFrmDiaoBan_ad(account, QStringLiteral("调班登记增加"), TFrmDiaoBan_ad::Mode::FromList,
                                          ShiftSwapRow{}, QStringLiteral("调班登记"));
             return boxOf(d, d->dtpFrom);
         }},
        {"调休登记 调前出勤日期",
         [account] {
             auto *d = new TFrmTxRec_ad(account, TFrmTxRec_ad::Mode::ListAdd, QStringLiteral("调休登记增加"), TxRow{});
             return boxOf(d, d->dtpWorkDay);
         }},
        {"缺勤登记 缺勤日期 (with its time)",
         [account] {
             auto *d = new TFrmLeaveRec_ad(account, QStringLiteral("缺勤登记增加"), nullptr);
             return boxOf(d, d->dtpFrom);
         }},
        {"加班申请 刷卡日期",
         [account] {
             auto *d = new TFrmApplyJb_ad(account, QStringLiteral("加班申请增加"));
             return boxOf(d, d->dtpFrom);
         }},
        {"入住 入住日期",
         [] {
             auto *d = new TFrmDormIn(QStringLiteral("E001"), QStringLiteral("张三"), 0);
             return boxOf(d, d->dtpIn);
         }},
        {"人事档案的入住 入住日期",
         [] {
             auto *d = new TFrmDormIn_per(QStringLiteral("E001"), QStringLiteral("张三"));
             return boxOf(d, d->dtp1);
         }},
        {"退宿 退宿日期",
         [] {
             auto *d = new TFrmDormOut(0);
             return boxOf(d, d->dtpOut);
         }},
    };
}

// How a clerk gets into the box before typing: Tab into it, or into it and
// everything selected.
enum class Entry { Tab, SelectAll };

DateBox opened(const BoxCase &c)
{
    DateBox b = c.open();
    b.dialog->show();
    QApplication::setActiveWindow(b.dialog.get());
    return b;
}

void enter(QDateTimeEdit *box, Entry entry)
{
    box->setFocus(Qt::TabFocusReason);
    if (entry == Entry::SelectAll)
        box->selectAll();
}

// What the box holds after the typing and leaving it with Tab. A message
// ends the typing, as its box takes the clerk's keys.
QDate typedInto(QDateTimeEdit *box, Entry entry, const QString &text, const MessageRecorder &messages)
{
    enter(box, entry);
    for (const QChar c : text) {
        QTest::keyClicks(box, QString(c));
        if (!messages.texts().isEmpty())
            break;
    }
    QTest::keyClick(box, Qt::Key_Tab);
    return box->date();
}

// 2024-05-20 became 2026-05-20 in 入职日期 (typed over the selected text,
// the digits went into the part the box had last) and 2026-01-11-like
// mixes elsewhere; each box now holds the date as typed.
TEST_F(TypedDatesTest, EveryDateBoxTakesTheDateTypedWhole)
{
    for (const BoxCase &c : dateBoxes()) {
        for (const Entry entry : {Entry::Tab, Entry::SelectAll}) {
            SCOPED_TRACE(std::string(c.name) + (entry == Entry::Tab ? " tabbed into" : " all selected"));
            DateBox b = opened(c);
            ASSERT_TRUE(b.box);
            const QTime time = b.box->time();
            EXPECT_EQ(typedInto(b.box, entry, QStringLiteral("2024-05-20"), messages), QDate(2024, 5, 20))
                << b.box->text().toStdString();
            // a box with a time keeps it
            EXPECT_EQ(b.box->time(), time);
            EXPECT_EQ(messages.texts(), QStringList());
            messages.clear();
        }
    }
}

// What is no date is refused with a message and the box keeps the date it
// held (February had 2023-02-29 taken as 02-28, 2024-02-30 as 02-03, and a
// month 13 as 01); a part typed short is taken as the clerk meant it
// (2024-5-2 went back to the old day when the box was left).
TEST_F(TypedDatesTest, WhatIsNoDateIsRefusedAndAShortPartIsTaken)
{
    const QList<BoxCase> boxes = dateBoxes();
    struct Typed {
        const char *text;
        QDate held;  // invalid: the box's date before the typing
        bool refused;
    };
    for (const Typed &t : {Typed{"2023-02-29", {}, true}, Typed{"2024-02-30", {}, true}, Typed{"2023-13-01", {}, true},
                           Typed{"2024-5-2", QDate(2024, 5, 2), false}, Typed{"2024-12-3", QDate(2024, 12, 3), false}}) {
        for (const BoxCase &c : {boxes.at(0), boxes.at(2), boxes.at(6)}) {
            SCOPED_TRACE(std::string(c.name) + " given " + t.text);
            DateBox b = opened(c);
            const QDate before = b.box->date();
            EXPECT_EQ(typedInto(b.box, Entry::SelectAll, QString::fromLatin1(t.text), messages),
                      t.held.isValid() ? t.held : before);
            EXPECT_EQ(messages.texts(), t.refused ? QStringList{QString::fromUtf8(kWrongDateMessage)} : QStringList());
            messages.clear();
        }
    }
}

// Enter in a box whose text is no date goes no further (a dialog's default
// button would have saved the old date).
TEST_F(TypedDatesTest, EnterOnAShortDateTakesItFirst)
{
    DateBox b = opened(dateBoxes().at(8));
    enter(b.box, Entry::SelectAll);
    QTest::keyClicks(b.box, QStringLiteral("2024-6-7"));
    QTest::keyClick(b.box, Qt::Key_Return);
    EXPECT_EQ(b.box->date(), QDate(2024, 6, 7));
    EXPECT_EQ(messages.texts(), QStringList());
}

}  // namespace

}  // namespace testfile_app_typeddates_dbtest
