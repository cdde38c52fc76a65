// The attendance editors ask before typed changes go (保存 / 放弃 / 取消):
// 系统设置 (the unit prices of 电费, 热水 and 冷水) and 日出勤记录维护, whose
// 保存 keeps it open and whose moves save the shown day, on 退出, Esc and
// the close box. (月出勤记录维护 saves a change on closing, as on a move.)
// One database for the table.

#include "attendance_results/syssetupstore.h"
#include "attendance_results/windows/frmattsyssetup.h"
#include "attendance_results/windows/frmdailyproc_ad.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/support/resultsmonth.h"
#include "tests/common/configfolder.h"
#include "tests/common/editorquestions.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace testfile_attendance_results_editorquestions_dbtest {

using namespace Qt::StringLiterals;
using namespace EditorQuestions;

namespace {

class AttendanceEditorQuestions : public ResultsMonthDbTest {
protected:
    TempConfigFolder config;
    MessageRecorder messages;
};

const QList<Exit> kCloses{{Way::Esc, {}}, {Way::CloseBox, {}}};

TEST_F(AttendanceEditorQuestions, EveryEditorAsksBeforeTypedChangesGo)
{
    const struct {
        const char *name;
        QLineEdit *TFrmAttSysSetup::*edit;
        Decimal SysSetup::*price;
    } prices[] = {{"系统设置 电费", &TFrmAttSysSetup::edtElectric, &SysSetup::pElectric},
                  {"系统设置 热水", &TFrmAttSysSetup::edtHotWater, &SysSetup::pHotWater},
                  {"系统设置 冷水", &TFrmAttSysSetup::edtCoolWater, &SysSetup::pCoolWater}};
    for (const auto &p : prices) {
        const auto field = [&p](QDialog *d) { return static_cast<TFrmAttSysSetup *>(d)->*p.edit; };
        Editor settings{p.name,
                        [] {
                            auto d = std::make_unique<TFrmAttSysSetup>();
                            d->show();
                            return std::unique_ptr<QDialog>(std::move(d));
                        },
                        [&](QDialog *d, const QString &v) { field(d)->setText(v); },
                        [&](QDialog *d) { return field(d)->text(); },
                        [&] { return (SysSetupStore(db()).load().*p.price).toString(2); },
                        [](int n) { return u"1.%1"_s.arg(10 + n); },
                        kCloses + QList<Exit>{{Way::Cancel, u"取消"_s}}};
        check(settings, messages);
    }

    // 日出勤记录维护: a typed remark. A saved day is approved and shown
    // read-only from then on: each question starts on a day not saved yet.
    const QList<TFrmDailyProc_ad::Key> days{{u"001"_s, day(10)}, {u"001"_s, day(11)}, {u"001"_s, day(14)},
                                            {u"001"_s, day(15)}, {u"002"_s, day(14)}, {u"002"_s, day(15)}};
    int at = 0;
    const auto remark = [](QDialog *d) { return static_cast<TFrmDailyProc_ad *>(d)->edits.value(u"remark"_s); };
    Editor daily{"日出勤记录维护",
                 [&] {
                     auto d = std::make_unique<TFrmDailyProc_ad>(AccountCode, QString(), QList{days[at]}, 0,
                                                                 [] { return true; });
                     d->show();
                     return std::unique_ptr<QDialog>(std::move(d));
                 },
                 [&](QDialog *d, const QString &v) {
                     // typed: the dialog saves a day the clerk edited
                     remark(d)->clear();
                     QTest::keyClicks(remark(d), v);
                 },
                 [&](QDialog *d) { return remark(d)->text(); },
                 [&] { return row(days[at].first, days[at].second).value(u"remark"_s).trimmed(); },
                 [&](int n) {
                     while (row(days[at].first, days[at].second).value(u"approved"_s) == u"1"_s)
                         ++at;
                     return u"note%1"_s.arg(n);
                 },
                 kCloses + QList<Exit>{{Way::Cancel, u"退出"_s}}};
    check(daily, messages);
}

}  // namespace

}  // namespace testfile_attendance_results_editorquestions_dbtest
