// The personnel editors ask before typed changes go (保存 / 放弃 / 取消),
// whichever way the clerk leaves them: 人事档案's editor (a typed name, on
// 退出, Esc, the close box, 下笔 and 增加), 部门设定's 增加, 员工离职 and
// 离职复职; and the appraisal's sheets, whose value typed into a cell asks
// before 考核指标达标标度, 考核表模板 or 考核评分 closes (ESC退出, Esc in the
// cell or the window, the close box). One database for a table.

#include "personnel/appraisal.h"
#include "personnel/personlist.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmkpi.h"
#include "personnel/windows/frmpa.h"
#include "personnel/windows/frmpatemplate.h"
#include "personnel/windows/frmperdettree_ad.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/frmresign.h"
#include "personnel/windows/frmresigndlg.h"
#include "personnel/windows/nullabledateedit.h"
#include "tests/common/editorquestions.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"
#include "tests/personnel/sheetcells.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace testfile_personnel_editorquestions_dbtest {

using namespace Qt::StringLiterals;
using namespace EditorQuestions;

namespace {

using PersonnelEditorQuestions = PersonnelDbTest;

// Describes each dialog as an Editor and hands it with the message recorder to check from the
// shared helpers. An Editor bundles functions that open the dialog, type a value, read the shown
// value and the stored one, and make the n-th value, together with the exits to try. Several of
// these functions share captured variables, so the value for a round has to be made before the
// dialog is opened, typed into or looked up. These two exits belong to every editor here; each
// test appends the buttons of its own dialogs.
const QList<Exit> kCloses{{Way::Esc, {}}, {Way::CloseBox, {}}};

TEST_F(PersonnelEditorQuestions, EveryEditorAsksBeforeTypedChangesGo)
{
    addProductionDepartments();
    const QVariantMap hired{{u"rz_date"_s, QDate(2024, 3, 1)}};
    // Braced initialisers run left to right, so rows[0] is A1 and rows[1] is A2.
    const QList<qint64> rows{addPerson(db(), u"A1"_s, u"张三"_s, hired), addPerson(db(), u"A2"_s, u"李四"_s, hired)};

    // 人事档案's editor on A1, the list's next row A2: a typed name, bank
    // account and 外宿 tick
    const auto openPerson = [&] {
        // Next and Last lead to A2, any other step to A1. The list is captured by copy, so the
        // navigator does not depend on the enclosing scope.
        const PersonNavigator navigator = [rows](PersonNavStep step) {
            return rows[step == PersonNavStep::Next || step == PersonNavStep::Last ? 1 : 0];
        };
        auto d = std::make_unique<TFrmPerson_ad>(u"Edit"_s, rows[0], nullptr, navigator);
        d->show();
        return std::unique_ptr<QDialog>(std::move(d));
    };
    // Returns a function that queries the table anew at each call, so it sees what the dialog has
    // just saved. The column is captured by value because the parameter is gone by then.
    // Surrounding blanks are trimmed and do not count as a difference.
    const auto storedOf = [&](const QString &column) {
        return [&, column] { return personValue(db(), rows[0], column).toString().trimmed(); };
    };
    // The cast is unchecked, so only dialogs made by openPerson may be passed in.
    const auto editor = [](QDialog *d) { return static_cast<TFrmPerson_ad *>(d); };
    // The employee number tells which person the dialog is showing, which the typed field alone
    // would not, as some exits move to another record.
    const auto shownPerson = [&](QDialog *d) { return editor(d)->edit(u"emp_no"_s)->text(); };
    const QList<Exit> personExits =
        kCloses + QList<Exit>{{Way::Cancel, u"退出"_s}, {Way::Leave, u"下笔"_s}, {Way::Leave, u"增加"_s}};
    for (const QString &column : {u"emp_name"_s, u"bank_no"_s}) {
        // The value depends on the column: for n = 1 it is 张1 for the name and 622201 for the bank
        // account. The column is captured by value in each function that uses it.
        Editor person{"人事管理维护", openPerson,
                      [&, column](QDialog *d, const QString &v) { editor(d)->edit(column)->setText(v); },
                      [&, column](QDialog *d) { return editor(d)->edit(column)->text(); }, storedOf(column),
                      [column](int n) { return (column == u"emp_name"_s ? u"张%1"_s : u"62220%1"_s).arg(n); },
                      personExits, shownPerson};
        // Both rounds carry the same editor name, so the trace is what tells the columns apart in
        // a failure.
        SCOPED_TRACE(column.toStdString());
        check(person, messages);
    }
    // A tick has only two states, so the number n is ignored and the value is the opposite of what
    // is stored now. Stored 是 gives 否, and anything else, an empty field included, gives 是. Each
    // value is therefore a real change.
    Editor liveOut{"人事管理维护 外宿", openPerson,
                   [&](QDialog *d, const QString &v) { editor(d)->check(u"liveout"_s)->setChecked(v == u"是"_s); },
                   [&](QDialog *d) { return editor(d)->check(u"liveout"_s)->isChecked() ? u"是"_s : u"否"_s; },
                   storedOf(u"liveout"_s),
                   // the other of the two
                   [&](int) { return storedOf(u"liveout"_s)() == u"是"_s ? u"否"_s : u"是"_s; }, personExits,
                   shownPerson};
    check(liveOut, messages);

    // 部门设定's 增加 under the root: the code and name of a new department
    DeptEditState root;
    root.ParentDeptKey = Departments::rootKey();
    // Shared by the functions below: the value function sets it, and typing and lookup derive the
    // code from it. Round 1 uses code 101 and name 车间1, so a department saved in one round does
    // not clash with the next.
    int dept = 0;
    const auto deptCode = [&] { return QString::number(100 + dept); };
    Editor department{"部门设定增加",
                      [&] {
                          auto d = std::make_unique<TFrmPerDetTree_ad>(root, true, DepartmentRow{});
                          d->show();
                          return std::unique_ptr<QDialog>(std::move(d));
                      },
                      [&](QDialog *d, const QString &v) {
                          // The code is filled in along with the name, but only the name is
                          // compared afterwards; the code serves to find the row.
                          auto *e = static_cast<TFrmPerDetTree_ad *>(d);
                          e->DBEdit1->setText(deptCode());
                          e->DBEdit2->setText(v);
                      },
                      [](QDialog *d) { return static_cast<TFrmPerDetTree_ad *>(d)->DBEdit2->text(); },
                      [&] {
                          return db().scalar(u"select deptment from perdet%1 where dept_no=?"_s.arg(TableSuffix),
                                             {deptCode()})
                              .toString()
                              .trimmed();
                      },
                      [&](int n) {
                          // Has to be set before the dialog is typed into or the table is queried,
                          // or both would use the code of the round before.
                          dept = n;
                          return u"车间%1"_s.arg(n);
                      },
                      kCloses + QList<Exit>{{Way::Cancel, u"取消"_s}}};
    check(department, messages);

    // 员工离职: the date it hands to the resignation, once accepted
    QString handed;
    // Nothing is read from the database here: the stored value is the date taken from the dialog
    // when it is accepted. A dialog that is rejected leaves handed as it was, so it still holds
    // the last accepted date.
    Editor resign{"员工离职",
                  [&] {
                      auto d = std::make_unique<TFrmResignDlg>();
                      d->showPerson({{u"emp_no"_s, u"A2"_s}, {u"emp_name"_s, u"李四"_s}});
                      // The starting date must differ from the typed ones to make a change. Typed
                      // dates are 1 December plus n days, so n = 1 gives 2026-12-02, and only n =
                      // 14 would meet this one.
                      d->wwDBDateTimePicker1->setValue(QDate(2026, 12, 15));
                      // The dialog is its own context object, so the connection ends with it. The
                      // lambda keeps the raw pointer because d is moved away on return.
                      QObject::connect(d.get(), &QDialog::accepted, d.get(), [&handed, dlg = d.get()] {
                          handed = dlg->resignation().date.toString(Qt::ISODate);
                      });
                      d->show();
                      return std::unique_ptr<QDialog>(std::move(d));
                  },
                  [](QDialog *d, const QString &v) {
                      static_cast<TFrmResignDlg *>(d)->wwDBDateTimePicker1->setValue(QDate::fromString(v, Qt::ISODate));
                  },
                  [](QDialog *d) {
                      return static_cast<TFrmResignDlg *>(d)->wwDBDateTimePicker1->value().toDate().toString(Qt::ISODate);
                  },
                  [&] { return handed; },
                  [](int n) { return QDate(2026, 12, 1).addDays(n).toString(Qt::ISODate); },
                  kCloses + QList<Exit>{{Way::Cancel, u"取消"_s}}};
    check(resign, messages);

    // 离职复职: a resigned person of 一车间 back under a typed number
    qint64 leaver = 0;
    // The value function adds and resigns a new person for each round and leaves the key in
    // leaver, which the open function and the lookup read by reference. A round that ends in a
    // reinstatement uses up its person, so the next one needs another.
    Editor reinstate{"离职复职",
                     [&] {
                         auto d = std::make_unique<TFrmResignFZ>(leaver);
                         d->show();
                         return std::unique_ptr<QDialog>(std::move(d));
                     },
                     [](QDialog *d, const QString &v) { static_cast<TFrmResignFZ *>(d)->edtemp_no->setText(v); },
                     [](QDialog *d) { return static_cast<TFrmResignFZ *>(d)->edtemp_no->text(); },
                     [&] {
                         // Looks the person up by key, since the number is the very thing the
                         // dialog changes.
                         return db().scalar(u"select emp_no from %1 where issue=? and cz=0"_s.arg(PersonRecord::tableName()),
                                            {leaver})
                             .toString()
                             .trimmed();
                     },
                     [&](int n) {
                         // For n = 1 this is Q1, named 离1, who is to come back as N1. The old and
                         // new numbers differ in every round, so the typed one is a real change.
                         leaver = addPerson(db(), u"Q%1"_s.arg(n), u"离%1"_s.arg(n),
                                            {{u"rz_date"_s, QDate(2024, 3, 1)},
                                             {u"dept_no"_s, u"00101"_s},
                                             {u"deptment"_s, u"一车间"_s}});
                         PersonList::resign(db(), leaver, {QDate(2026, 11, 20), u"个人原因"_s, u"辞职"_s});
                         return u"N%1"_s.arg(n);
                     },
                     kCloses + QList<Exit>{{Way::Cancel, u"取消"_s}}};
    check(reinstate, messages);
}

TEST_F(PersonnelEditorQuestions, TheAppraisalSheetsAskBeforeATypedCellGoes)
{
    // Each step builds on the one before: type, indicator, scale, template with a line for the
    // indicator, person, and the template applied to that person. The result is one line in each
    // of the three sheets, the row 0 that the editors type into.
    KpiCatalogue kpis(db());
    kpis.saveType({}, {u"A"_s, {}});
    const qint64 kpiIssue = kpis.addKpi(u"A"_s, u"出勤"_s);
    kpis.addScale(kpiIssue, u"全勤"_s);
    PaTemplates templates(db());
    templates.add(u"T"_s);
    templates.addLines(u"T"_s, {*kpis.kpi(kpiIssue)});
    addPerson(db(), u"001"_s, u"甲"_s);
    PaScoring scoring(db(), AccountCode);
    scoring.mark(u"001"_s);
    scoring.applyTemplate(u"001"_s, u"甲"_s, u"T"_s);
    const QList<Exit> closes = kCloses + QList<Exit>{{Way::Cancel, u"ESC退出"_s}};
    // Typed values are texts, so a number is turned into text for the comparison; an unset one
    // becomes an empty string.
    const auto amount = [](const std::optional<Decimal> &v) { return v ? v->normalized().toString() : QString(); };

    // Holds all that differs between the sheets: how to make the dialog, where its grid is, which
    // column is typed into and how to read the stored value. The rest of the Editor is the same
    // for the three.
    const struct {
        const char *name;
        std::function<QDialog *()> make;
        std::function<QTableWidget *(QDialog *)> grid;
        int column;
        std::function<QString()> stored;
    } sheets[] = {
        {"考核指标达标标度",
         [&] { return new TFrmKpi_BiaoDu(*kpis.kpi(kpiIssue), true); },
         [](QDialog *d) { return static_cast<TFrmKpi_BiaoDu *>(d)->DBGrid1; }, 0,
         [&] { return kpis.scales(kpiIssue).value(0).biaodu; }},
        {"考核表模板", [] { return new TFrmPaTemplate; },
         [](QDialog *d) { return static_cast<TFrmPaTemplate *>(d)->DBGrid1; }, 1,
         [&] { return amount(templates.lines(u"T"_s).value(0).weight); }},
        {"考核评分",
         [&] { return new TFrmPaCont(scoring, u"001"_s, u"甲"_s, WindowRights{true, true, true, true}); },
         [](QDialog *d) { return static_cast<TFrmPaCont *>(d)->DBGrid1; }, 2,
         [&] { return amount(scoring.sheet(u"001"_s).value(0).score); }},
    };
    for (const auto &sheet : sheets) {
        // For n = 1 the typed text is 11, which serves as a scale's text and also as a number for
        // the weight and the score.
        Editor editor{sheet.name,
                      [&] {
                          // make returns a bare pointer that nobody owns yet, so it goes into the
                          // unique_ptr before anything else is done with it.
                          std::unique_ptr<QDialog> d(sheet.make());
                          d->show();
                          return d;
                      },
                      [&](QDialog *d, const QString &v) { typeInto(sheet.grid(d), 0, sheet.column, v); },
                      [&](QDialog *d) { return cellShown(sheet.grid(d), 0, sheet.column); },
                      sheet.stored,
                      [](int n) { return QString::number(10 + n); },
                      closes};
        check(editor, messages);
    }
}

}  // namespace

}  // namespace testfile_personnel_editorquestions_dbtest
