// The punch editors ask before typed changes go (保存 / 放弃 / 取消) on 取消,
// Esc and the close box: 丢卡补卡登记's 修改 (a typed new card) and
// 人工签卡's 增加 (a typed time). One database for the table.

#include "attendance_records/windows/frmaddupcard.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "core/loginstate.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/attendance_records/support/punchfixture.h"
#include "tests/common/editorquestions.h"
#include "tests/common/programdbtest.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_attendance_records_editorquestions_dbtest {

using namespace Qt::StringLiterals;
using namespace EditorQuestions;

namespace {

// Drives two punch editors through one shared question check, each described as an Editor:
// callbacks that open the dialog, type a value, read the field back, read what the database holds
// and make the nth value, plus the ways to close it. SetUp logs in and installs the punch data
// first, because both descriptions work on that one database. Both checks also share a single
// message recorder.
class PunchEditorQuestions : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        fixture.install();
    }
    // Built with the test object, before SetUp runs, so it only receives db() here; install() has
    // to wait until the base SetUp and the login are done.
    PunchFixture fixture{db()};
    MessageRecorder messages;
};

// Only the 取消 entry carries a text, the caption of its button; Esc and the close box have none.
const QList<Exit> kCloses{{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, u"取消"_s}};

TEST_F(PunchEditorQuestions, EveryEditorAsksBeforeTypedChangesGo)
{
    // 丢卡补卡登记修改 of a stored row of 张三's
    db().exec(u"insert into person%1 (emp_no, emp_name, dept_no, deptment, card_no, cz, invisible, uncalatt) "
              "values ('L01', '张三', '01', '生产部', 'C900', 0, 0, '否')"_s.arg(TableSuffix));
    const QString register_ = u"addupcard"_s + AccountCode;
    // The old card is C001 and the new one C900, the same number the person row above carries as
    // card_no.
    db().exec(u"insert into %1 (emp_no, emp_name, dept_no, deptment, oldcard_no, newcard_no, addup_date, cz) "
              "values ('L01', '张三', '01', '生产部', 'C001', 'C900', ?, 0)"_s.arg(register_),
              {Dialect::dateToDb(db().kind(), Dec26(8))});
    AddupCardRow row;
    // The insert names no issue, so the key is read back; the reopening and the stored-value query
    // both find the row by it.
    row.issue = db().scalar(u"select issue from %1 where emp_no='L01'"_s.arg(register_)).toLongLong();
    row.empNo = u"L01"_s;
    row.empName = u"张三"_s;
    row.oldCard = u"C001"_s;
    row.newCard = u"C900"_s;
    row.day = Dec26(8);
    // The nth value is C9 plus n padded to two digits: 1 gives C901, 12 gives C912. Zero would
    // repeat the stored C900 and so be no change.
    Editor lostCard{"丢卡补卡登记修改",
                    [&] {
                        // the row as the list shows it now
                        row.newCard = db().scalar(u"select newcard_no from %1 where issue=?"_s.arg(register_),
                                                  {row.issue})
                                          .toString()
                                          .trimmed();
                        // The editor gets the address of row, which therefore has to outlive every
                        // dialog opened here.
                        auto d = std::make_unique<TFrmAddupcard_ad>(AccountCode, u"丢卡补卡登记修改"_s, &row);
                        d->show();
                        return std::unique_ptr<QDialog>(std::move(d));
                    },
                    [](QDialog *d, const QString &v) { static_cast<TFrmAddupcard_ad *>(d)->edtNewCard->setText(v); },
                    [](QDialog *d) { return static_cast<TFrmAddupcard_ad *>(d)->edtNewCard->text(); },
                    [&] {
                        return db().scalar(u"select newcard_no from %1 where issue=?"_s.arg(register_), {row.issue})
                            .toString()
                            .trimmed();
                    },
                    [](int n) { return u"C9%1"_s.arg(n, 2, 10, QChar(u'0')); },
                    kCloses};
    check(lostCard, messages);

    // 人工签卡: a sign-card time for P002 on 12-04
    const auto firstTime = [](QDialog *d) { return static_cast<TFrmGatherRec_ad *>(d)->edtTimes[0]; };
    // The nth value is the hour 7 + n, so 1 gives 08:00 and 3 gives 10:00. The zero padding keeps
    // text order equal to time order, and n may not pass 16, which gives 23:00.
    Editor signCard{"刷卡记录增加",
                    [] {
                        auto d = std::make_unique<TFrmGatherRec_ad>(u"Append"_s, u"刷卡记录增加"_s);
                        d->PickedEmpNos = QStringList{u"P002"_s};
                        // Both dates name the same day, the one the stored-value query filters on.
                        d->dtpFrom->setDate(Dec26(4));
                        d->dtpTo->setDate(Dec26(4));
                        d->cbxRandom->setChecked(false);
                        d->show();
                        return std::unique_ptr<QDialog>(std::move(d));
                    },
                    [&](QDialog *d, const QString &v) { firstTime(d)->setText(v); },
                    [&](QDialog *d) { return firstTime(d)->text(); },
                    [&] {
                        // the latest: each value typed is later than the one before
                        QSqlQuery q = db().exec(u"select att_time from %1 where flag=1 and emp_no='P002' and att_date=? "
                                                "order by att_time desc"_s.arg(fixture.table()),
                                                {Dialect::dateToDb(db().kind(), Dec26(4))});
                        // With no matching punch yet, the stored value reads as an empty string.
                        return nextRow(q) ? q.value(0).toString().trimmed() : QString();
                    },
                    [](int n) { return u"%1:00"_s.arg(7 + n, 2, 10, QChar(u'0')); },
                    kCloses};
    check(signCard, messages);
}

}  // namespace

}  // namespace testfile_attendance_records_editorquestions_dbtest
