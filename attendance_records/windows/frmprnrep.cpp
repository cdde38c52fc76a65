#include "attendance_records/windows/frmprnrep.h"

#include "attendance_records/applyjbreport.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/personscopepanel.h"
#include "platform/ui/reportpreview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The rights of the list the report belongs to.
const QString kListCaption = QStringLiteral("加班申请登记");

QDateEdit *dateEdit(QWidget *parent)
{
    auto *e = new QDateEdit(QDate::currentDate(), parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

// The preview prints with the print right that opened it; export to a file
// needs the export right as well.
void previewReport(QWidget *parent, const Report::Document &doc)
{
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, parent);
    preview.setWindowTitle(ApplyJbReport::Title);
    preview.actExport->setEnabled(LoadWindowRights(kListCaption).exportRows);
    preview.exec();
}

}  // namespace

TFrmPrnRep::TFrmPrnRep(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("报表列印"));
    setObjectName(QStringLiteral("FrmPrnRep"));

    // a person, a department, the company or a choice made here; never a
    // selection another window left behind
    Scope = new TPersonScopePanel(this);
    Scope->rbCustom->hide();
    Scope->rbGrid->hide();

    dtFrom = dateEdit(this);
    dtTo = dateEdit(this);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日期:"), this));
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtTo);
    dates->addStretch();

    cbxPerPage = new QCheckBox(QStringLiteral("每个人列印一页"), this);
    auto *buttons = OkCancelRow(this, btnOk, btnCancel);
    buttons->insertWidget(0, cbxPerPage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Scope);
    layout->addLayout(dates);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmPrnRep::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    showReport = [this](const Report::Document &doc) { previewReport(this, doc); };

    runGuarded([this] { Scope->loadDepartments(); });
}

void TFrmPrnRep::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TFrmPrnRep::FormShow()
{
    Scope->applyPersonContext();
}

void TFrmPrnRep::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFrmPrnRep::btnOkClick()
{
    const QDate from = dtFrom->date();
    const QDate to = dtTo->date();
    if (to < from) {
        Msg::error(ApplyJbReport::DatesOutOfOrderText);
        dtTo->setFocus();
        return;
    }
    // the right is read again where the report is made
    if (!LoadWindowRights(kListCaption).print)
        return;
    using Select = ApplyJbStore::Select;
    Select select = Select::Everyone;
    QStringList values;
    if (Scope->rbemp->isChecked()) {
        select = Select::Person;
        values = {Scope->edtemp_no->text().trimmed()};
    } else if (Scope->rbdept->isChecked()) {
        select = Select::Department;
        values = {Scope->cbxdept->currentIndex() < 0 ? QString() : Scope->departmentCode()};
    } else if (Scope->rbmulti->isChecked()) {
        select = Select::Chosen;
        values = Scope->chosenPersons();
        if (values.isEmpty()) {
            Msg::error(ApplyJbReport::NoChosenPersonsText);
            Scope->btnSelect->setFocus();
            return;
        }
    }
    Database &db = DMSYS->ADOConnection1;
    const ApplyJbStore store(db, AccountCode);
    const QList<ApplyJbReport::Line> lines = ApplyJbReport::Lines(db, store, select, values, from, to);
    if (lines.isEmpty()) {
        Msg::warning(ApplyJbReport::NoRowsText, QStringLiteral("确认"));
        return;
    }
    showReport(ApplyJbReport::Layout(lines, from, to, cbxPerPage->isChecked()));
}

void ShowApplyJbReport(QWidget *parent)
{
    TFrmPrnRep dialog(parent);
    dialog.exec();
}
