/*
 * Shows one person's pay as a form of line edits and lets the input items be previewed or written.
 * The constructor builds the edits from the pay account's item list, then load() fills them for
 * the row at m_rows.index; the four navigation buttons reach load() again through moveTo().
 * Preview and saving start from the same typedValues() and a PayEdit made for that call, and part
 * only at previewPerson or editPerson.
 */
#include "payroll/windows/frmpay_ad.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/readonlycell.h"
#include "core/ui/unsavedchanges.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "payroll/paypersons.h"
#include "payroll/paysheetstore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFieldsPerRow = 3;
// input items are typed on white, every other field is cream
const QColor kPayEditInputColor(255, 255, 255);

void paint(QLineEdit *edit, bool input)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, input ? kPayEditInputColor : kReadOnlyCellColor);
    p.setColor(QPalette::Text, Qt::black);
    edit->setPalette(p);
}

QString amountText(const QVariant &v, int digit)
{
    return Decimal::fromVariantOrZero(v).toString(digit);
}

}  // namespace

// AccountCode is copied here, so the dialog's later reads and writes keep to the account it was
// opened with.
TFrmPay_ad::TFrmPay_ad(const PaySheetContext &sheet, PayEditRows rows, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_rows(std::move(rows)), m_accountCode(AccountCode)
{
    setWindowTitle(u"工资修改"_s);
    setObjectName(u"FrmPay_ad"_s);
    resize(620, 460);

    btnFirst = new QPushButton(u"头笔"_s, this);
    btnPrior = new QPushButton(u"上笔"_s, this);
    btnNext = new QPushButton(u"下笔"_s, this);
    btnLast = new QPushButton(u"末笔"_s, this);
    auto *nav = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast}) {
        // Push buttons in a QDialog are auto-default, so Enter in a field could press one. Enter
        // is offered to EnterToNextControl in keyPressEvent() instead.
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    nav->addStretch();

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setWidgetResizable(true);
    buildFields();

    auto *all = new QVBoxLayout(this);
    all->addLayout(nav);
    all->addWidget(ScrollBox1, 1);
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));
    btnOk->setAutoDefault(false);
    ApplyUserIme(this);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // typed values are asked about before another person is shown or the
    // dialog closes; 保存 writes them as 确定 does
    auto *question = new CloseQuestion(this, [this] { return store(); }, btnCancel);
    connect(btnFirst, &QPushButton::clicked, this, question->leaving([this] { moveTo(0); }));
    // The target is worked out when the lambda runs, not when it is connected, so it counts from
    // the row current at that moment. Stepping past either end is stopped in moveTo().
    connect(btnPrior, &QPushButton::clicked, this, question->leaving([this] { moveTo(m_rows.index - 1); }));
    connect(btnNext, &QPushButton::clicked, this, question->leaving([this] { moveTo(m_rows.index + 1); }));
    connect(btnLast, &QPushButton::clicked, this,
            question->leaving([this] { moveTo(int(m_rows.issues.size()) - 1); }));
    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { OkClick(); }); });
    // Comes last because load() needs the edits of buildFields() and sets the state of btnOk.
    runGuarded([this] { load(); });
}

// Five fixed person fields come first, then one edit for each item in the store's order. The
// counter n runs on across both groups, so the items follow without a gap.
void TFrmPay_ad::buildFields()
{
    auto *box = new QWidget(ScrollBox1);
    auto *grid = new QGridLayout(box);
    int n = 0;
    auto add = [&](const QString &label, bool input) {
        auto *title = new QLabel(label, box);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *edit = new QLineEdit(box);
        edit->setMinimumWidth(85);
        paint(edit, input);
        // A field takes two grid columns, title then edit. The first pay item has n = 5: row 5 / 3
        // = 1, columns 4 and 5.
        grid->addWidget(title, n / kFieldsPerRow, (n % kFieldsPerRow) * 2);
        grid->addWidget(edit, n / kFieldsPerRow, (n % kFieldsPerRow) * 2 + 1);
        ++n;
        return edit;
    };
    edEmpNo = add(u"员工工号"_s, false);
    edEmpName = add(u"员工姓名"_s, false);
    edDeptment = add(u"部门名称"_s, false);
    edPayType = add(u"计薪方式"_s, false);
    edSalary = add(u"基本工资"_s, false);
    runGuarded([this] {
        PaySheetStore store(DMSYS->ADOConnection1, m_accountCode);
        for (const PaySheetStore::Item &i : store.items(m_sheet.payAccount))
            m_items << Field{i.code, i.name, i.digit, i.isInput()};
    });
    for (const Field &f : m_items) {
        QLineEdit *edit = add(f.name, f.input);
        // The item name is the key here, in typedValues() and in the preview's results, so names
        // must be unique within a pay account. The code serves only to read the person's row.
        itemEdits.insert(f.name, edit);
        if (f.input)
            connect(edit, &QLineEdit::editingFinished, this, [this] {
                if (!m_readOnly)
                    runGuarded([this] { showPreview(); });
            });
    }
    // The stretch goes to a row below the last field and takes the spare height. With n = 11 the
    // last field is in row 3 and the stretch in row 4.
    grid->setRowStretch(n / kFieldsPerRow + 1, 1);
    ScrollBox1->setWidget(box);
}

// 0 means there is no current row; load() then skips the query and shows blank fields.
qint64 TFrmPay_ad::currentIssue() const
{
    return m_rows.index >= 0 && m_rows.index < m_rows.issues.size() ? m_rows.issues.at(m_rows.index) : 0;
}

void TFrmPay_ad::load()
{
    QStringList fields{u"emp_no"_s, u"emp_name"_s, u"deptment"_s, u"paytype"_s, u"salary"_s, u"cz_date"_s};
    for (const Field &f : m_items)
        fields << f.code;
    QVariantMap row;
    if (const qint64 issue = currentIssue())
        row = PaySheetStore(DMSYS->ADOConnection1, m_accountCode).personRow(issue, fields);
    m_empNo = row.value(u"emp_no"_s).toString().trimmed();
    // a leaver of an earlier month is not computed, so not edited either;
    // a leaver of this month is, from the days up to resigning
    const bool earlierLeaver = row.value(u"cz"_s).toInt() != 0
                               && !Payroll::isLeaverOfTheMonth(DMSYS->ADOConnection1, m_accountCode, currentIssue());
    m_readOnly = row.isEmpty() || earlierLeaver || !m_sheet.canEdit;
    edEmpNo->setText(m_empNo);
    edEmpName->setText(row.value(u"emp_name"_s).toString().trimmed());
    edDeptment->setText(row.value(u"deptment"_s).toString().trimmed());
    edPayType->setText(row.value(u"paytype"_s).toString().trimmed());
    // Without a row the field stays blank, so a missing person is not mistaken for one with a
    // salary of zero.
    edSalary->setText(row.isEmpty() ? QString() : amountText(row.value(u"salary"_s), 2));
    for (QLineEdit *e : {edEmpNo, edEmpName, edDeptment, edPayType, edSalary})
        e->setEnabled(false);
    for (const Field &f : m_items) {
        QLineEdit *edit = itemEdits.value(f.name);
        // Filling the fields is not typing, so the edit's signals are held back while its text is
        // set.
        const QSignalBlocker quiet(edit);
        edit->setText(row.isEmpty() ? QString() : amountText(row.value(f.code), f.digit));
        edit->setModified(false);
        edit->setEnabled(f.input && !m_readOnly);
    }
    btnOk->setEnabled(!m_readOnly);
    // With no rows and index -1, last is -1 too and all four buttons are off. With five rows and
    // index 4, only 头笔 and 上笔 are on.
    const int last = int(m_rows.issues.size()) - 1;
    btnFirst->setEnabled(m_rows.index > 0);
    btnPrior->setEnabled(m_rows.index > 0);
    btnNext->setEnabled(m_rows.index < last);
    btnLast->setEnabled(m_rows.index < last);
}

// Every input item is returned, changed or not, with its text just as typed; reading it as a
// number is left to PayEdit.
QList<Payroll::TypedValue> TFrmPay_ad::typedValues() const
{
    QList<Payroll::TypedValue> out;
    for (const Field &f : m_items)
        if (f.input)
            out.append(Payroll::TypedValue{f.name, itemEdits.value(f.name)->text()});
    return out;
}

// Made anew for each call, so the server time is that of this preview or save and not of the
// dialog's opening.
Payroll::PayEdit TFrmPay_ad::payEdit() const
{
    Payroll::PayEdit edit(DMSYS->ADOConnection1, m_accountCode, m_sheet.canEdit, PersonScope::hiddenRule());
    edit.setNow(DMSYS->serverNow());
    return edit;
}

void TFrmPay_ad::moveTo(int index)
{
    if (index < 0 || index >= m_rows.issues.size() || index == m_rows.index)
        return;
    // The index changes before follow is called, since currentIssue() must already name the new
    // row.
    m_rows.index = index;
    if (m_rows.follow)
        m_rows.follow(currentIssue());
    load();
}

bool TFrmPay_ad::showPreview()
{
    if (m_readOnly)
        return false;
    const Payroll::PayPreviewResult preview = payEdit().previewPerson(m_sheet.payAccount, m_empNo, typedValues());
    if (!preview.ok) {
        Msg::error(preview.message);
        return false;
    }
    // Only computed items are overwritten; the input fields keep the text the clerk typed.
    for (const Field &f : m_items) {
        if (f.input)
            continue;
        QLineEdit *edit = itemEdits.value(f.name);
        edit->setText(preview.values.value(f.name).toString(f.digit));
    }
    return true;
}

bool TFrmPay_ad::OkClick()
{
    if (!store())
        return false;
    accept();
    return true;
}

// Shared by 确定 and the question about unsaved values. False leaves the dialog open with the typed
// text; the sheet's afterRun is called only once the edit went through.
bool TFrmPay_ad::store()
{
    if (m_readOnly)
        return false;
    const Payroll::PayEditResult result = payEdit().editPerson(m_sheet.payAccount, m_empNo, typedValues());
    if (!result.ok) {
        Msg::error(result.message);
        return false;
    }
    if (m_sheet.afterRun)
        m_sheet.afterRun();
    return true;
}

void TFrmPay_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowPayEdit(const PaySheetContext &sheet, PayEditRows rows, QWidget *parent)
{
    // exec() returns only when the dialog is closed, so a local object lives long enough.
    TFrmPay_ad dialog(sheet, std::move(rows), parent);
    dialog.exec();
}
