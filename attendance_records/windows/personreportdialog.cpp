/*
 * Lays out the common print dialog of the person reports and leaves the report itself to the
 * derived btnOkClick, which can hand its finished document to showReport. The departments are
 * loaded once in the constructor, while the scope is preset from the caller's person when the
 * dialog is shown.
 */
#include "attendance_records/windows/personreportdialog.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/personscopepanel.h"
#include "platform/ui/reportpreview.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDateEdit *todayDateEdit(QWidget *parent)
{
    auto *e = new QDateEdit(QDate::currentDate(), parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

}  // namespace

TPersonReportDialog::TPersonReportDialog(const Look &look, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(look.caption);
    dtFrom = todayDateEdit(this);
    dtTo = todayDateEdit(this);
    QHBoxLayout *dates = DateRangeRow(look.dateLabel, dtFrom, dtTo, this);

    Scope = new TPersonScopePanel(this);
    Scope->hideRangeChoice();

    cbxPerPage = new QCheckBox(QStringLiteral("每个人列印一页"), this);
    QHBoxLayout *buttons = OkCancelRow(this, btnOk, btnCancel);
    buttons->insertWidget(0, cbxPerPage);

    auto *layout = new QVBoxLayout(this);
    if (look.scopeFirst) {
        layout->addWidget(Scope);
        layout->addLayout(dates);
    } else {
        layout->addLayout(dates);
        layout->addWidget(Scope);
    }
    layout->addLayout(buttons);

    // btnOkClick is looked up at the click, so the derived version runs although it is connected
    // in the base constructor.
    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // look is captured by value because showReport is called long after the constructor's argument
    // is gone.
    showReport = [this, look](const Report::Document &doc) {
        Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, this);
        preview.setWindowTitle(look.reportTitle);
        if (!look.exportRightOf.isEmpty())
            preview.actExport->setEnabled(LoadWindowRights(look.exportRightOf).exportRows);
        preview.exec();
    };

    runGuarded([this] { Scope->loadDepartments(); });
}

void TPersonReportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the scope the user has chosen since.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TPersonReportDialog::FormShow()
{
    // the calling list put its current person there before opening us
    Scope->applyPersonContext();
}

void TPersonReportDialog::keyPressEvent(QKeyEvent *event)
{
    // A handled Enter must not reach QDialog, which would press the default button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
