/*
 * Shows the choices for a grid export and turns them into an ExportOptions. The constructor
 * creates the widgets with their defaults, lays them out and connects the two buttons to accept
 * and reject. options() reads the widgets at the moment of the call, so it works after the dialog
 * has closed, as long as the object still exists. No export is run here.
 */
#include "core/ui/grid/frmdataexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmDataExport::TFrmDataExport(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("资料导出"));
    ComboBox1 = new QComboBox(this);
    // Each item carries its kind as data, so options() does not depend on the order of the items.
    for (const ExportKindInfo &k : ExportKinds())
        ComboBox1->addItem(k.itemText, int(k.kind));
    // Preselects the last kind: with four kinds the index is 3. An empty list would give -1, which
    // means no selection.
    ComboBox1->setCurrentIndex(int(ExportKinds().size()) - 1);
    Edit1 = new QLineEdit(QStringLiteral("导出资料"), this);
    auto box = [this](const char *text, bool checked) {
        auto *b = new QCheckBox(QString::fromUtf8(text), this);
        b->setChecked(checked);
        return b;
    };
    // Qt's default tab order follows creation order, and these boxes are created in the order the
    // two groups show them. A box moved in the layout should move here too.
    ShowTitleCB = box("显示抬头", true);
    ShowHeaderCB = box("显示标题", true);
    ShowRecCB = box("显示记录号", false);
    ExportSelectedCB = box("只显示被选择的记录", false);
    BestColumnFitCB = box("以最合适的栏宽显示", false);
    ShowCheckboxCB = box("显示或选按钮", false);
    ShowURLCB = box("显示URL", false);
    ShowColorsCB = box("显示表格背景颜色", true);
    AlternatingCB = box("显示交互颜色", true);
    edttop = new QSpinBox(this);
    edttop->setRange(1, 16);
    edttop->setValue(8);
    edttop->setSuffix(QStringLiteral(" 英寸"));
    OKBtn = new QPushButton(QStringLiteral("确定"), this);
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    OKBtn->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类型"), ComboBox1);
    form->addRow(QStringLiteral("抬头"), Edit1);
    auto *common = new QGroupBox(QStringLiteral("选项"), this);
    auto *commonLayout = new QVBoxLayout(common);
    for (QCheckBox *b : {ShowTitleCB, ShowHeaderCB, ShowRecCB, ExportSelectedCB})
        commonLayout->addWidget(b);
    auto *html = new QGroupBox(QStringLiteral("HTML"), this);
    auto *htmlLayout = new QVBoxLayout(html);
    for (QCheckBox *b : {BestColumnFitCB, ShowCheckboxCB, ShowURLCB, ShowColorsCB, AlternatingCB})
        htmlLayout->addWidget(b);
    auto *width = new QHBoxLayout;
    width->addWidget(new QLabel(QStringLiteral("输出宽度(HTML)"), this));
    width->addWidget(edttop);
    htmlLayout->addLayout(width);
    auto *groups = new QHBoxLayout;
    groups->addWidget(common);
    groups->addWidget(html);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    // Constructed on the dialog itself, this becomes its top layout; the nested layouts are owned
    // through it.
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(groups);
    all->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

ExportOptions TFrmDataExport::options() const
{
    ExportOptions o;
    o.kind = ExportKind(ComboBox1->currentData().toInt());
    o.title = Edit1->text();
    o.showTitle = ShowTitleCB->isChecked();
    o.showHeader = ShowHeaderCB->isChecked();
    o.showRecordNumbers = ShowRecCB->isChecked();
    o.selectedOnly = ExportSelectedCB->isChecked();
    o.bestColumnFit = BestColumnFitCB->isChecked();
    o.showCheckboxes = ShowCheckboxCB->isChecked();
    o.showUrls = ShowURLCB->isChecked();
    o.showColors = ShowColorsCB->isChecked();
    o.alternatingColors = AlternatingCB->isChecked();
    // value() is the bare number without the suffix, so the default gives 8; the spin box keeps it
    // within 1 to 16.
    o.widthInches = edttop->value();
    return o;
}
