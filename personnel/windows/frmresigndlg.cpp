/*
 * Asks for the date, reason and kind of a resignation while showing who is leaving. The two
 * choices come from code tables through a combo whose popup shows code and name side by side.
 * AskResignation is the way in: it fills the dialog, runs it and hands the answer back to the
 * caller. Nothing is written to the database here; storing the resignation is left to the caller.
 */
#include "personnel/windows/frmresigndlg.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "personnel/windows/valuelabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- codes ---

namespace ResignCodes {

namespace {

// The query must select the code first and the name second, because the columns are read by
// position. A null becomes an empty string.
QList<CodeRow> readRows(Database &db, const QString &sql)
{
    QList<CodeRow> rows;
    QSqlQuery q = db.query(sql);
    while (nextRow(q))
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

}  // namespace

QList<CodeRow> reasons(Database &db)
{
    return readRows(db, u"select fcode, reason from czcode order by fcode"_s);
}

QList<CodeRow> kinds(Database &db)
{
    return readRows(db, u"select fcode, resigntype from resigntype order by fcode"_s);
}

}  // namespace ResignCodes

// ---------------------------------------------------------- lookup combo ---

CodeLookupCombo::CodeLookupCombo(const QString &nameTitle, QWidget *parent) : QComboBox(parent)
{
    auto *model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({u"代码"_s, nameTitle});
    setModel(model);
    auto *table = new QTableView(this);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A table view shows both model columns in the popup, while the closed box shows only the
    // model column set next.
    setView(table);
    setModelColumn(1);  // the combo's text is the name
    setCurrentIndex(-1);
}

// Replaces the whole choice and leaves nothing selected. The casts rely on the model and view
// installed by the constructor, so exchanging either one for another type would break them.
void CodeLookupCombo::setRows(const QList<ResignCodes::CodeRow> &rows)
{
    auto *m = static_cast<QStandardItemModel *>(model());
    // Removing the rows keeps the column titles, which clear() would drop as well.
    m->removeRows(0, m->rowCount());
    for (const ResignCodes::CodeRow &r : rows)
        m->appendRow({new QStandardItem(r.code), new QStandardItem(r.name)});
    // Adding rows to an empty combo makes the first one current; without this line a reason would
    // appear chosen before the clerk picked one.
    setCurrentIndex(-1);
    auto *table = static_cast<QTableView *>(view());
    table->resizeColumnsToContents();
    // Lets the popup grow wider than the box: columns of 60 and 120 pixels give a minimum width of
    // 204.
    table->setMinimumWidth(table->horizontalHeader()->length() + 24);
}

// Reads column 0 of the chosen row, since the combo's own text comes from column 1. With nothing
// chosen the index is -1 and the result is a null string.
QString CodeLookupCombo::currentCode() const
{
    const int row = currentIndex();
    return row < 0 ? QString() : model()->index(row, 0).data().toString();
}

// ----------------------------------------------------------------- dialog ---

namespace {

// The database server's day: the workstation's clock may be off.
QDate today()
{
    return DMSYS ? DMSYS->serverNow().date() : QDate::currentDate();
}

}  // namespace

TFrmResignDlg::TFrmResignDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmResignDlg"_s);
    setWindowTitle(u"员工离职"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    wwDBDateTimePicker1 = new NullableDateEdit(this);
    wwDBDateTimePicker1->setObjectName(u"wwDBDateTimePicker1"_s);
    wwDBDateTimePicker1->setValue(today());
    dblczcode = new CodeLookupCombo(u"离职原因"_s, this);
    dblczcode->setObjectName(u"dblczcode"_s);
    dblLztype = new CodeLookupCombo(u"离职类型"_s, this);
    dblLztype->setObjectName(u"dblLztype"_s);
    // Without DMSYS the two lists stay empty and the dialog can still be built; today() falls back
    // to the workstation's day in the same case.
    if (DMSYS) {
        Database &db = DMSYS->ADOConnection1;
        dblczcode->setRows(ResignCodes::reasons(db));
        dblLztype->setRows(ResignCodes::kinds(db));
    }

    btnOk = new QPushButton(u"确定"_s, this);
    btnCancel = new QPushButton(u"取消"_s, this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them. Here Enter is used to move between the fields.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    // the person's values, two to a row, each label named after its member
    auto *person = new QGridLayout;
    // Each entry holds a reference to the label member, so the loop below sets the members
    // themselves. They must not be used before it has run.
    struct {
        QString caption;
        QLabel *&label;
        QString name;
    } shown[] = {
        {u"工号:"_s, LblEmp_no, u"LblEmp_no"_s},           {u"姓名:"_s, Lblemp_name, u"Lblemp_name"_s},
        {u"性别:"_s, LblSex, u"LblSex"_s},                 {u"入职日期:"_s, Lblrz_date, u"Lblrz_date"_s},
        {u"部门编号:"_s, Lbldept_no, u"Lbldept_no"_s},     {u"部门名称:"_s, LblDeptment, u"LblDeptment"_s},
        {u"职务:"_s, LblZw_name, u"LblZw_name"_s},         {u"卡号:"_s, LblCard_no, u"LblCard_no"_s},
        {u"指纹登记号:"_s, LblFinger_no, u"LblFinger_no"_s},
    };
    for (int i = 0; i < int(std::size(shown)); ++i) {
        // Each pair takes a caption column and a value column: entry 3 lands in row 1, columns 2
        // and 3, and entry 8 in row 4, columns 0 and 1.
        const int row = i / 2, col = (i % 2) * 2;
        shown[i].label = NewValueLabel(shown[i].name, this);
        shown[i].label->setMinimumWidth(100);
        person->addWidget(new QLabel(shown[i].caption, this), row, col);
        person->addWidget(shown[i].label, row, col + 1);
    }
    auto *asked = new QGridLayout;
    asked->addWidget(new QLabel(u"离职日期:"_s, this), 0, 0);
    asked->addWidget(wwDBDateTimePicker1, 0, 1);
    asked->addWidget(new QLabel(u"离职原因:"_s, this), 1, 0);
    asked->addWidget(dblczcode, 1, 1);
    asked->addWidget(new QLabel(u"离职类型:"_s, this), 2, 0);
    asked->addWidget(dblLztype, 2, 1);
    asked->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(person);
    main->addLayout(asked);
    main->addLayout(buttons);
    // Ties the dialog to its layout's size, so it cannot be resized by hand and grows when
    // showPerson puts in longer texts.
    main->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(wwDBDateTimePicker1, dblczcode);
    setTabOrder(dblczcode, dblLztype);
    setTabOrder(dblLztype, btnOk);
    setTabOrder(btnOk, btnCancel);
    wwDBDateTimePicker1->setFocus();

    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
    ApplyUserIme(this);
}

// A column absent from the map gives an empty label, so callers may pass a partial row.
void TFrmResignDlg::showPerson(const QVariantMap &person)
{
    auto text = [&person](const QString &column) { return person.value(column).toString().trimmed(); };
    LblEmp_no->setText(text(u"emp_no"_s));
    Lblemp_name->setText(text(u"emp_name"_s));
    LblSex->setText(text(u"sex"_s));
    const QDate hired = Dialect::dateFromDb(person.value(u"rz_date"_s));
    // A hire date that cannot be read as a date is shown as the text it came with, so the clerk
    // still sees the stored value.
    Lblrz_date->setText(hired.isValid() ? hired.toString(u"yyyy-MM-dd"_s) : text(u"rz_date"_s));
    Lbldept_no->setText(text(u"dept_no"_s));
    LblDeptment->setText(text(u"deptment"_s));
    LblZw_name->setText(text(u"zw_name"_s));
    LblCard_no->setText(text(u"card_no"_s));
    LblFinger_no->setText(text(u"finger_no"_s));
}

// Reason and kind are returned as names, not codes, and are empty when nothing was chosen. The
// date may be invalid, which AskResignation checks.
PersonList::Resignation TFrmResignDlg::resignation() const
{
    PersonList::Resignation r;
    r.date = Dialect::dateFromDb(wwDBDateTimePicker1->value());
    r.reason = dblczcode->currentText().trimmed();
    r.type = dblLztype->currentText().trimmed();
    return r;
}

void TFrmResignDlg::btnOkClick()
{
    // A resignation without a date would be stored as one with no end.
    if (wwDBDateTimePicker1->isNull()) {
        Msg::error(u"请输入离职日期!"_s);
        wwDBDateTimePicker1->setFocus();
        return;
    }
    // Only the date is required; an empty reason or kind is accepted.
    accept();
}

void TFrmResignDlg::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// out serves both ways. A valid date in it is offered first, otherwise today; its reason and kind
// are not preselected. It is overwritten only when the result is true, so a cancel leaves the
// caller's values as they were.
bool AskResignation(QWidget *parent, const QVariantMap &person, PersonList::Resignation &out)
{
    TFrmResignDlg dlg(parent);
    dlg.showPerson(person);
    dlg.wwDBDateTimePicker1->setValue(out.date.isValid() ? out.date : today());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Copied out into a local so that the date can be tested before out is touched.
    const PersonList::Resignation chosen = dlg.resignation();
    if (!chosen.date.isValid())
        return false;  // accepted some other way without a date: store nothing
    out = chosen;
    return true;
}
