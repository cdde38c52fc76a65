/*
 * Lists the overtime applications of an account and edits them through two dialogs, one writing
 * the same span for many persons and dates, the other changing a single row. The list gets its
 * actions as callbacks from ApplyJbEditing, which open a dialog with RunEditor or delete through
 * ApplyJbStore. Both dialogs check the edit right on OK, write through the store inside
 * storeOrShow, and after a stored write set m_changed, announce the table and report the approved
 * days that were kept. A refusal arrives as ApplyJbRefused and leaves the dialog open for another
 * try.
 */
#include "attendance_records/windows/frmapplyjb.h"

#include "attendance_records/applyjbstore.h"
#include "attendance_records/windows/frmprnrep.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/termday.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"
#include "database/dialect.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kApplyJbCaption = QStringLiteral("加班申请登记");
const QString kBatchCaption = QStringLiteral("加班申请登记维护");
const QString kApplyJbEditorCaption = QStringLiteral("加班申请记录维护");

// Both dialogs ask for the right under the list's caption, not under their own window titles, so
// one right governs the list and its editors.
bool MayEditApplyJb()
{
    return LoadWindowRights(kApplyJbCaption).edit;
}

// The box starts on ProposedDay(); the editor of one row puts the stored date over it right after
// creation.
QDateEdit *proposedDateEdit(QWidget *parent)
{
    auto *e = new QDateEdit(ProposedDay(), parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

// A clock time box "##:##"; the store checks what it holds.
QLineEdit *timeBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // The mask keeps its colon in the text even when no digit is typed, so an untouched box reads
    // ":" and a box with only an 8 typed reads "8:".
    e->setInputMask(QStringLiteral("99:99"));
    e->setMaxLength(5);
    return e;
}

// The typed clock text; an untouched box is empty, not the mask's ":".
QString clockText(const QLineEdit *box)
{
    const QString t = box->text().trimmed();
    // Only the bare colon becomes an empty string. "08:30" and a partial "8:" pass unchanged and
    // are left for the store to judge.
    return t == QStringLiteral(":") ? QString() : t;
}

// Applications stored while the computation leaves them out would look
// counted: the clerk is told where to switch them on.
void tellWhenNotCounted(const QString &accountCode)
{
    // Asked when the list opens and after each stored write. It only shows a notice, so the rows
    // already stored do not depend on it.
    if (!ApplyJbStore(DMSYS->ADOConnection1, accountCode).counted())
        Msg::information(kApplyJbNotCounted);
}

// The store's refusal, the focus on the box it names.
void showRefusal(const ApplyJbRefused &r, QLineEdit *go, QLineEdit *dn)
{
    Msg::error(r.message);
    // r.field holds a column name of the table. A refusal that names another field, or none,
    // leaves the focus where it was.
    if (r.field == QStringLiteral("go3"))
        go->setFocus();
    else if (r.field == QStringLiteral("dn3"))
        dn->setFocus();
}

}  // namespace

// ---- the list

RegisterListConfig TFrmApplyJb::Config(const QString &accountCode)
{
    // The account code is appended to the table name, so a code "A" lists ApplyJbA. The date and
    // time field names in the column list are the ones ApplyJbRowAt reads back, so both places
    // have to change together.
    return {
        .caption = kApplyJbCaption,
        .objectName = QStringLiteral("FrmApplyJb"),
        .table = QStringLiteral("ApplyJb") + accountCode,
        .reportName = QStringLiteral("APPLYJB"),
        .filterName = QStringLiteral("ApplyJb"),
        .columns = RegisterListColumns({13, 15, 14, 15}, {
            ReadOnlyColumn("date_go3", 18, "上班日期"), ReadOnlyColumn("go3", 15, "上班时间"),
            ReadOnlyColumn("date_dn3", 17, "下班日期"), ReadOnlyColumn("dn3", 18, "下班时间"),
            ReadOnlyColumn("issue", 17, "电脑号"),
        }),
        .addText = QStringLiteral("F2申请"),
        .editText = QStringLiteral("F3更改"),
        .printText = QStringLiteral("F8列印"),
    };
}

namespace {

// The row r of a grid over the applications.
ApplyJbRow ApplyJbRowAt(const GridModel &rows, int r)
{
    // Values are trimmed so that blanks stored around a time do not end up in the masked boxes of
    // the editor.
    const auto text = [&rows, r](const char *field) { return rows.value(r, QLatin1String(field)).toString().trimmed(); };
    // The braces fill the RegisterPerson base part, which brings the issue number that btnOkClick
    // later uses to find the row. The members of the span are set one by one below.
    ApplyJbRow row{RegisterPersonAt(rows, r)};
    row.goDate = Dialect::dateFromDb(rows.value(r, QStringLiteral("date_go3")));
    row.go = text("go3");
    row.dnDate = Dialect::dateFromDb(rows.value(r, QStringLiteral("date_dn3")));
    row.dn = text("dn3");
    return row;
}

// Sets adding from the list, changing and removing. The addForPerson callback, which the day flag
// registers fill, keeps its default here.
RegisterEditing ApplyJbEditing()
{
    RegisterEditing e;
    e.addFromList = [](QWidget *parent, const QString &code, const QString &caption) {
        return RunEditor<TFrmApplyJb_ad>(code, caption, parent);
    };
    // the editor of one row has its own caption
    e.change = [](QWidget *parent, const QString &code, const QString &, const GridModel &rows, int r) {
        // The row is read out of the grid into a value, and the dialog keeps its own copy in
        // m_row. A reload of the list behind the dialog therefore does not alter what is being
        // edited.
        return RunEditor<TFrmApplyJbEdt_ad>(code, ApplyJbRowAt(rows, r), parent);
    };
    e.remove = [](const QString &code, const QList<qint64> &issues) {
        return ApplyJbStore(DMSYS->ADOConnection1, code).remove(issues);
    };
    return e;
}

}  // namespace

TFrmApplyJb::TFrmApplyJb(QWidget *parent) : TFrmRegisterWindow(Config(AccountCode), ApplyJbEditing(), parent)
{
    ApplyUserIme(this);
    load();
    // The notice comes after load(), so the rows are already in the grid when it appears.
    runGuarded([this] { tellWhenNotCounted(m_accountCode); });
}

void TFrmApplyJb::printReport()
{
    // the report starts on the current row's person and department
    const int row = DBGrid1->currentRow();
    // Without a valid current row CurrentPersonContext keeps whatever it held before, and the
    // report is still opened.
    if (row >= 0 && row < dset1->rowCount()) {
        // The order of the names is the order of the slots in CurrentPersonContext: 0 person
        // number, 1 person name, 2 department number, 3 department name. Reordering them would put
        // values in the wrong slots.
        static const char *const fields[] = {"emp_no", "emp_name", "dept_no", "deptment"};
        for (int i = 0; i < 4; ++i)
            CurrentPersonContext[i] = dset1->value(row, QLatin1String(fields[i])).toString().trimmed();
    }
    if (showReport)
        showReport();
    else
        ShowApplyJbReport(this);
}

namespace {
// A QPointer turns null by itself when the window is destroyed, so a closed list is never mistaken
// for an open one.
QPointer<TFrmApplyJb> g_applyJbList;
}  // namespace

void ShowApplyJbList()
{
    ShowListWindow(g_applyJbList, [] { return new TFrmApplyJb; }, true);
}

// ---- the bulk entry

TFrmApplyJb_ad::TFrmApplyJb_ad(const QString &accountCode, const QString &caption, QWidget *parent)
    : RegisterEditor(accountCode, caption, kBatchCaption, QStringLiteral("FrmApplyJb_ad"), parent)
{
    addSelectButton();
    dtpFrom = proposedDateEdit(this);
    dtpTo = proposedDateEdit(this);
    edtGo3 = timeBox(this);
    edtDn3 = timeBox(this);
    cbxNextDay = new QCheckBox(QStringLiteral("跨天"), this);

    auto *form = new QGridLayout;
    // The counter moves on only with the last widget of a grid row, so widgets that share a row
    // must stay before the increment. The rows come out as 0 button, 1 dates, 2 start time, 3 end
    // time with the tick box.
    int line = 0;
    form->addWidget(btnSelect, line++, 1);
    form->addWidget(new QLabel(QStringLiteral("刷卡日期:"), this), line, 0);
    form->addWidget(dtpFrom, line, 1);
    form->addWidget(new QLabel(QStringLiteral("至"), this), line, 2);
    form->addWidget(dtpTo, line++, 3);
    form->addWidget(new QLabel(QStringLiteral("第三时段: 上班"), this), line, 0);
    form->addWidget(edtGo3, line++, 1);
    form->addWidget(new QLabel(QStringLiteral("第三时段: 下班"), this), line, 0);
    form->addWidget(edtDn3, line, 1);
    form->addWidget(cbxNextDay, line++, 2);

    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(okCancelRow());
    ApplyUserIme(this);
}

// Each early return skips accept(), so the dialog stays open with the typed values and the picked
// persons, and the clerk can correct them and press OK again.
void TFrmApplyJb_ad::btnOkClick()
{
    if (!personsPicked())
        return;
    // the right is read again where the rows are written
    if (!MayEditApplyJb())
        return;
    ApplyJbStore store(DMSYS->ADOConnection1, m_accountCode);
    // Declared outside the lambda because the messages after the write still need the result.
    ApplyJbStore::Applied applied;
    const bool stored = storeOrShow<ApplyJbRefused>(
        [&] {
            // The busy window lives only as long as this lambda, so it is gone before any message
            // is shown, also when apply() throws.
            BusyWindow busy;
            applied = store.apply(PickedEmpNos, dtpFrom->date(), dtpTo->date(), clockText(edtGo3), clockText(edtDn3),
                                  cbxNextDay->isChecked());
        },
        [this](const ApplyJbRefused &r) { showRefusal(r, edtGo3, edtDn3); });
    if (!stored)
        return;
    m_changed = true;
    TableChanges::announce({store.tableName()});
    if (!applied.replaced.isEmpty())
        Msg::information(QStringLiteral("以下原有的加班申请已被替换:") + u'\n' + applied.replaced.join(u'\n'));
    ChangedDays::TellApprovedKept(applied.approvedKept);
    // The pick is used up only by a stored run; after a refusal it is still there for the next OK.
    PickedEmpNos.clear();
    tellWhenNotCounted(m_accountCode);
    accept();
}

// ---- the editor of one row

TFrmApplyJbEdt_ad::TFrmApplyJbEdt_ad(const QString &accountCode, const ApplyJbRow &row, QWidget *parent)
    : RegisterEditor(accountCode, QString(), kApplyJbEditorCaption, QStringLiteral("FrmApplyJbEdt_ad"), parent), m_row(row)
{
    auto *group = new QGroupBox(QStringLiteral(" 编辑 "), this);
    // addPersonLine() has to come before showPerson() and before the layout below, since it
    // provides the lblPerson they use.
    addPersonLine();
    showPerson(m_row);
    dtpGoDate = proposedDateEdit(group);
    // QDateEdit ignores an invalid date, so a row without a readable date leaves the box on
    // ProposedDay().
    dtpGoDate->setDate(m_row.goDate);
    edtGo3 = timeBox(group);
    edtGo3->setText(m_row.go);
    dtpDnDate = proposedDateEdit(group);
    dtpDnDate->setDate(m_row.dnDate);
    edtDn3 = timeBox(group);
    edtDn3->setText(m_row.dn);

    auto *form = new QGridLayout(group);
    form->addWidget(lblPerson, 0, 0, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("上班日期:"), group), 1, 0);
    form->addWidget(dtpGoDate, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("上班时间:"), group), 1, 2);
    form->addWidget(edtGo3, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("下班日期:"), group), 2, 0);
    form->addWidget(dtpDnDate, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("下班时间:"), group), 2, 2);
    form->addWidget(edtDn3, 2, 3);

    auto *all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addLayout(okCancelRow());
    ApplyUserIme(this);
}

void TFrmApplyJbEdt_ad::btnOkClick()
{
    // the right is read again where the row is written
    if (!MayEditApplyJb())
        return;
    // The end has a date of its own, so no next-day tick is needed: a span from 22:00 to 02:00 is
    // entered with the end date one day after the start date.
    const ApplyJbStore::Span span{dtpGoDate->date(), clockText(edtGo3), dtpDnDate->date(), clockText(edtDn3)};
    const bool stored = storeOrShow<ApplyJbRefused>(
        [&] {
            ApplyJbStore store(DMSYS->ADOConnection1, m_accountCode);
            const int kept = store.change(m_row.issue, span);
            // Set directly after change() returns, so the change stays recorded even if one of the
            // notices below throws. If change() itself throws, nothing from here on runs.
            m_changed = true;
            TableChanges::announce({store.tableName()});
            ChangedDays::TellApprovedKept(kept);
            tellWhenNotCounted(m_accountCode);
        },
        [this](const ApplyJbRefused &r) { showRefusal(r, edtGo3, edtDn3); });
    if (stored)
        accept();
}
