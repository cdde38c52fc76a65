/*
 * Prints three reports on a warehouse's movements and offers them in a menu. Each print function
 * takes the same path: check the print right, ask for the period, read the rows, stop with a
 * message if there are none, then lay out the document and show it. The date range and week
 * dialogs hand back their period through the shared frmpubvar, so it is read right after the
 * dialog closes. TFrmRawWeek turns a year, month and week number into such a range.
 */
#include "facilities/windows/rawreportmenu.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/frmprogress.h"
#include "facilities/rawreports.h"
#include "platform/report/reportlayout.h"
#include "platform/ui/reportpreview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kReportNoRows = QStringLiteral("没有符合条件的记录!");

// The right is that of the variant's movement window, looked up by its caption and read again for
// each report. The refusal message is shown here, so callers just return.
bool mayPrint(WarehouseVariant v)
{
    if (LoadWindowRights(RawMovementCaption(v)).print)
        return true;
    Msg::error(QStringLiteral("你没有权限访问此功能!"));
    return false;
}

// When RawReportViewer is set it takes the document and no preview opens. Otherwise the preview is
// modal and this returns once it is closed.
void show(const Report::Document &doc, QWidget *parent)
{
    if (RawReportViewer) {
        RawReportViewer(doc, parent);
        return;
    }
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, parent);
    preview.exec();
}

// True means the user has been told and the caller should stop.
bool noRows(const Report::TableSource &rows)
{
    if (rows.rowCount() > 0)
        return false;
    Msg::warning(kReportNoRows, QStringLiteral("确认"));
    return true;
}

}  // namespace

// The text is also the key under which mayPrint looks up the rights, so changing it changes which
// rights apply.
QString RawMovementCaption(WarehouseVariant v)
{
    return Warehouse::noun(v) + QStringLiteral("进出仓管理");
}

void PrintRawMovementList(WarehouseVariant v, QWidget *parent)
{
    runGuarded([v, parent] {
        if (!mayPrint(v))
            return;
        ShowDateRange();
        if (!frmpubvar.DialogOk)
            return;
        // The range is copied out of the shared variables at once, so the rows and the report
        // heading are built from the same dates.
        const RawPeriods::Range range{frmpubvar.DateFrom, frmpubvar.DateTo};
        const auto rows = RawReports::movementRows(programDb(), v, range);
        if (noRows(*rows))
            return;
        show(Report::layout(RawReports::movementListReport(range, DMSYS->serverNow()), *rows), parent);
    });
}

void PrintRawMonthReport(WarehouseVariant v, QWidget *parent)
{
    runGuarded([v, parent] {
        if (!mayPrint(v))
            return;
        // The current month by the server's clock is offered as the answer; a day in March 2024
        // gives 202403.
        QString text = DMSYS->serverNow().date().toString(QStringLiteral("yyyyMM"));
        if (!InputQuery(QStringLiteral("输入"), QStringLiteral("请输入年月(YYYYMM): "), text))
            return;
        const std::optional<RawPeriods::Range> month = RawPeriods::monthOfText(text);
        if (!month) {
            Msg::error(RawPeriods::BadMonthMessage);
            return;
        }
        // rows is declared outside the block so that the busy window is gone before a message or
        // the preview appears.
        std::shared_ptr<Report::TableSource> rows;
        {
            BusyWindow busy;
            rows = RawReports::monthRows(programDb(), v, *month);
        }
        if (noRows(*rows))
            return;
        // Shading works on the finished layout, so it comes after Report::layout and before the
        // document is shown.
        Report::Document doc = Report::layout(RawReports::monthReport(month->to), *rows);
        RawReports::shadeAlternateLines(doc, RawReports::MonthShade);
        show(doc, parent);
    });
}

void PrintRawWeekReport(WarehouseVariant v, QWidget *parent)
{
    runGuarded([v, parent] {
        if (!mayPrint(v))
            return;
        // The dialog object has to outlive exec, because its year, month and week are read again
        // for the report's heading.
        TFrmRawWeek dialog(parent);
        if (dialog.exec() != QDialog::Accepted || !frmpubvar.DialogOk)
            return;
        std::shared_ptr<Report::TableSource> rows;
        {
            BusyWindow busy;
            rows = RawReports::weekRows(programDb(), v, RawPeriods::Range{frmpubvar.DateFrom, frmpubvar.DateTo});
        }
        if (noRows(*rows))
            return;
        show(Report::layout(RawReports::weekReport(dialog.year(), dialog.month(), dialog.week()), *rows), parent);
    });
}

// parent owns the menu and is also the receiver of the three connections, so it must not be null:
// Qt makes no connection to a null receiver.
QMenu *NewRawReportsMenu(WarehouseVariant v, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->addAction(QStringLiteral("&1. 物料仓进出记录"), parent, [v, parent] { PrintRawMovementList(v, parent); });
    menu->addAction(QStringLiteral("&2. 物料仓务月报"), parent, [v, parent] { PrintRawMonthReport(v, parent); });
    menu->addAction(QStringLiteral("&3. 物料入库周报"), parent, [v, parent] { PrintRawWeekReport(v, parent); });
    return menu;
}

// ---- 物料入库周报

TFrmRawWeek::TFrmRawWeek(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRawWeek"));
    setWindowTitle(QStringLiteral("物料入库周报"));
    const QDate today = DMSYS->serverNow().date();
    edtYear = new QSpinBox(this);
    edtYear->setRange(2000, 2099);
    edtYear->setValue(qBound(2000, today.year(), 2099));
    cbMonth = new QComboBox(this);
    // The entries are two-digit texts, 01 to 12, in order, so the index is the month less one:
    // March is index 2 and reads 03.
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbMonth->setCurrentIndex(today.month() - 1);
    cbWeek = new QComboBox(this);
    // Six weeks are offered whatever the month; OkClick turns down a number the chosen month does
    // not have.
    for (int w = 1; w <= 6; ++w)
        cbWeek->addItem(QString::number(w));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("年:"), edtYear);
    form->addRow(QStringLiteral("月:"), cbMonth);
    form->addRow(QStringLiteral("周:"), cbWeek);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, btnOk, btnCancel));
    // An earlier dialog may have left this true. Cleared here, it stays false unless OkClick finds
    // a valid week.
    frmpubvar.DialogOk = false;
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawWeek::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmRawWeek::year() const
{
    return QString::number(edtYear->value());
}

// The leading zero stays in the text, and the report heading receives it that way; OkClick
// converts it, 03 becoming 3.
QString TFrmRawWeek::month() const
{
    return cbMonth->currentText();
}

QString TFrmRawWeek::week() const
{
    return cbWeek->currentText();
}

void TFrmRawWeek::OkClick()
{
    // A week the month lacks gives a message and leaves the dialog open with its entries. The
    // shared range is written only for a valid week, and before accept, as the caller reads it
    // once exec returns.
    const std::optional<RawPeriods::Range> w = RawPeriods::weekOfMonth(edtYear->value(), month().toInt(), week().toInt());
    if (!w) {
        Msg::error(RawPeriods::noSuchWeekMessage(week()));
        return;
    }
    frmpubvar.DateFrom = w->from;
    frmpubvar.DateTo = w->to;
    frmpubvar.DialogOk = true;
    accept();
}
