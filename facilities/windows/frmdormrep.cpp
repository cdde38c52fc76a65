/*
 * Prints a dormitory report for a node chosen in a tree. OK turns the node into a level and a
 * place, reads the matching rows, lays them out and passes the document to showReport. By default
 * that leads to ShowDormReport, which uses DormReportViewer if one is set and the preview dialog
 * otherwise.
 */
#include "facilities/windows/frmdormrep.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "facilities/dormreports.h"
#include "facilities/windows/dormtreeview.h"
#include "platform/report/reportlayout.h"
#include "platform/ui/reportpreview.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmDormRep::TFrmDormRep(int kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("FrmDormRep"));
    setWindowTitle(QStringLiteral("宿舍报表"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择要打印的对象："), this));
    layout->addWidget(TreeView1, 1);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    FillDormTree(TreeView1, DMSYS->ADOConnection1, AcctCode(AccountCode), false);
    DormNodes::selectAbsolute(TreeView1, 0);
    // A replaceable member: a caller can assign another function before OK is clicked and receive
    // the document itself.
    showReport = [this](const Report::Document &doc) { ShowDormReport(doc, this); };
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormRep::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDormRep::BitBtn1Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node) {
        Msg::warning(QStringLiteral("请选择要打印的对象!"), QStringLiteral("确认"));
        return;
    }
    // The print right is read at the click, not when the dialog opens.
    if (!LoadWindowRights(kDormMagCaption).print) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    Database &db = DMSYS->ADOConnection1;
    const AcctCode code(AccountCode);
    const int level = DormNodes::level(node);
    const BedPlace place = DormNodes::place(node);
    // Kind 1 selects the residents and every other value the free beds; the report definition
    // below makes the same test, so rows and layout match.
    const auto rows = m_kind == 1 ? DormReports::residentRows(db, code, level, place)
                                  : DormReports::freeBedRows(db, code, level, place);
    // With no rows the dialog warns and stays open, so another node can be chosen.
    if (rows->rowCount() == 0) {
        Msg::warning(QStringLiteral("没有符合条件的记录!"), QStringLiteral("确认"));
        return;
    }
    const Report::Definition d = m_kind == 1 ? DormReports::residentsReport() : DormReports::freeBedsReport();
    showReport(Report::layout(d, *rows));
}

void ShowDormRep(int kind, QWidget *parent)
{
    TFrmDormRep dlg(kind, parent);
    dlg.exec();
}

void ShowDormReport(const Report::Document &doc, QWidget *parent)
{
    // An empty std::function tests false, which is the normal case and leads to the preview.
    if (DormReportViewer) {
        DormReportViewer(doc, parent);
        return;
    }
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, parent);
    preview.exec();
}
