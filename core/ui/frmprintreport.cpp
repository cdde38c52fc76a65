/*
 * A settings dialog edits one print report definition, previews it and stores it under a module
 * and a name. m_def is the working copy: showDefinition() puts it into the controls and
 * definition() reads them back, while fonts and paper sizes are written to it as they are chosen.
 * Column commands first take the grid's edits into m_def.columns, then change that list and redraw
 * the grid from it. m_loading marks the times when the code itself fills controls. Questions to
 * the user and the preview go through function members set in the constructor.
 */
#include "core/ui/frmprintreport.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmfldsetup.h"
#include "core/ui/frmreportsel.h"
#include "core/ui/frmsetfields_ad.h"
#include "core/ui/frmvarsel.h"
#include "core/ui/readonlycell.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "platform/report/reportlayout.h"
#include "platform/ui/reportpreview.h"
#include "platform/ui/reportprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox *mmBox(QWidget *parent, double min = -1000)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setRange(min, 2000);
    b->setDecimals(2);
    b->setSingleStep(0.5);
    return b;
}

// The name is trimmed, so blanks around it do not show: 宋体 with a trailing blank and size 9 gives
// "宋体 9".
QString fontText(const QString &name, int size)
{
    return QStringLiteral("%1 %2").arg(name.trimmed()).arg(size);
}

// The setup values that controls show: showDefinition() puts them in and
// definition() reads them back.
template <typename Control, typename Value>
struct Bound {
    Control *control;
    // A pointer to a member, not to a value, so the same table can read or write whichever setup
    // object it is applied to.
    Value PrintReportSetup::*value;
};

// Three lists because spin boxes, line edits and check boxes are each read and set through
// different calls.
struct SetupControls {
    QList<Bound<QDoubleSpinBox, double>> millimetres;
    QList<Bound<QLineEdit, QString>> texts;
    QList<Bound<QCheckBox, bool>> checks;
};

// The one place that ties a plain control to its setup value; a control added here is both shown
// and read back. The tabs have to be built before the call, since the pointers are copied as they
// are at that moment. edtGroupNameShift is left out because it mirrors edtGroupShift.
SetupControls setupControls(const TFrmPrintReport &f)
{
    using S = PrintReportSetup;
    return {{{f.edtTop, &S::marginTop},
             {f.edtLeft, &S::marginLeft},
             {f.edtBottom, &S::marginBottom},
             {f.edtRight, &S::marginRight},
             {f.edtH1H2, &S::h1h2Height},
             {f.edtH2Col, &S::h2ColNameHeight},
             {f.edtFooterY, &S::footerY},
             {f.edtSummaryY, &S::summaryY},
             {f.edtFldShiftY, &S::fldShiftY},
             {f.edtFldShiftX, &S::fldShiftX},
             {f.edtGroupShift, &S::groupShiftY}},
            {{f.edtheader, &S::headerCaption}, {f.edtheader2, &S::headerCaption2}, {f.edtfooter, &S::footer}},
            {{f.cbxCollate, &S::collate}, {f.cbxBlankZero, &S::blankZero}, {f.CbxGroup, &S::needGroup}}};
}

// A font the font dialog chooses: the box that shows it and its button.
struct FontControls {
    QLineEdit *shown;
    QPushButton *button;
    // Name and size are members of the setup, so a click changes the definition open at that time,
    // even after another report was loaded.
    QString PrintReportSetup::*name;
    int PrintReportSetup::*size;
};

QList<FontControls> fontControls(const TFrmPrintReport &f)
{
    using S = PrintReportSetup;
    return {{f.edtH1Font, f.BitBtn3, &S::h1Font, &S::h1Size},
            {f.edtH2Font, f.BitBtn4, &S::h2Font, &S::h2Size},
            {f.edtFFont, f.BitBtn1, &S::fFont, &S::fSize},
            {f.edtLblFont, f.BitBtn5, &S::lblFont, &S::lblSize},
            {f.edtFldFont, f.BitBtn6, &S::fldFont, &S::fldSize}};
}

}  // namespace

// Sets up the replaceable questions first, then the tabs, then the connections that need their
// controls, and loads the definition last. Without DMSYS the resolver gets an empty caption lookup
// and the definition starts from the grid.
TFrmPrintReport::TFrmPrintReport(const Report::GridView &grid, const QString &module, const QString &table, QWidget *parent)
    : QDialog(parent),
      m_grid(grid),
      m_module(module),
      m_table(table),
      m_resolver(m_grid, DMSYS ? CatalogueCaptionLookup(DMSYS->ADOConnection1, TableSuffix, table) : ReportFieldResolver::CaptionLookup())
{
    setWindowTitle(QStringLiteral("表格打印设置"));
    askReportName = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("保存报表"), QStringLiteral("请输入要保存的报表名称 :       "),
                                                   QLineEdit::Normal, QString(), &ok);
        // Cancel gives no value at all, which save() treats differently from an empty name: the
        // first ends quietly, the second shows an error.
        return ok ? std::optional<QString>(name) : std::nullopt;
    };
    pickSavedReport = [this] {
        ShowReportSel(m_module);
        return DMSYS->ReportName;
    };
    pickColumns = [](const ItemRequest &r) {
        // The picker answers through the shared PickedList. Clearing it first keeps an earlier
        // choice from being taken for this one, and clearing it afterwards leaves nothing behind
        // for the next user of the list.
        PickedList.clear();
        ChoosePrintItems(r.names, r.grouped ? 1 : 0, r.kind, r.payAccount);
        const QStringList picked = PickedList;
        PickedList.clear();
        return picked;
    };
    askWidth = [this](double current) -> std::optional<std::pair<PrintReportColumns::WidthMode, double>> {
        TFrmFldSetup dlg(this);
        // The box gets a whole number, so a current width of 25.4 is offered as 25.
        dlg.edtwidth->setValue(qRound(current));
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        using Mode = PrintReportColumns::WidthMode;
        const FieldWidthMode m = dlg.mode();
        // Whatever is neither Add nor Subtract sets the width outright.
        const Mode mode = m == FieldWidthMode::Add ? Mode::Add : m == FieldWidthMode::Subtract ? Mode::Subtract : Mode::Set;
        return std::make_pair(mode, double(dlg.edtwidth->value()));
    };
    showPreview = [this](const Report::GridReport &r, const PrintReportSetup &s) {
        // The definition and the rows become a finished document before the window opens; printer,
        // copies and collation go along separately as print options.
        const Report::Document doc = Report::layout(r.definition, *r.rows);
        Report::PreviewDialog dlg(doc, Report::PrintOptions{s.printerName, s.copies, s.collate},
                                  [](const QString &t) { Msg::error(t); }, this);
        dlg.exec();
    };

    PageControl1 = new QTabWidget(this);
    auto *tPrint = new QWidget;
    auto *tHeader = new QWidget;
    auto *tOther = new QWidget;
    auto *tFields = new QWidget;
    PageControl1->addTab(tPrint, QStringLiteral("打印设置"));
    PageControl1->addTab(tHeader, QStringLiteral("页头页脚"));
    PageControl1->addTab(tOther, QStringLiteral("其他参数"));
    PageControl1->addTab(tFields, QStringLiteral("字段选择"));
    buildPrintTab(tPrint);
    buildHeaderTab(tHeader);
    buildOtherTab(tOther);
    buildFieldTab(tFields);
    // Has to follow the building of the tabs, which creates the buttons. The lambda looks up the
    // name and size in m_def when clicked, not now.
    for (const FontControls &font : fontControls(*this))
        connect(font.button, &QPushButton::clicked, this,
                [this, font] { chooseFont(m_def.setup.*font.name, m_def.setup.*font.size, font.shown); });

    btngzb = new QPushButton(QStringLiteral("预览"), this);
    BitBtn13 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn12 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn14 = new QPushButton(QStringLiteral("打开报表..."), this);
    StatusBar1 = new QLabel(this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btngzb);
    bottom->addWidget(BitBtn12);
    bottom->addWidget(BitBtn14);
    bottom->addStretch();
    bottom->addWidget(BitBtn13);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    connect(btngzb, &QPushButton::clicked, this, [this] { runGuarded([this] { previewClick(); }); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { runGuarded([this] { saveClick(); }); });
    connect(BitBtn13, &QPushButton::clicked, this, &QDialog::reject);
    // the settings typed ask before 退出, Esc, the close box or another
    // report opened in their place lets them go; 保存 is the window's own
    auto *question = new CloseQuestion(this, [this] { return save(); }, BitBtn13);
    // The question comes before openClick() because opening replaces m_def and with it the
    // settings typed so far.
    connect(BitBtn14, &QPushButton::clicked, this, [this, question] {
        runGuarded([this, question] {
            if (question->mayLeave())
                openClick();
        });
    });

    // A stored definition under the unnamed name is edited, else a new one
    // starts from the grid.
    runGuarded([this] {
        std::optional<PrintReportDefinition> stored;
        if (DMSYS)
            stored = store().load(m_module, kUnnamedReport);
        m_def = stored ? *stored : NewPrintReportDefinition(m_module, DMSYS ? DMSYS->LoginName : QString(), m_grid, now());
    });
    // An empty module name means the step above did not get as far as filling m_def; a new
    // definition from the grid takes its place so that the controls have something to show.
    if (m_def.setup.moduleName.isEmpty())
        m_def = NewPrintReportDefinition(m_module, QString(), m_grid, now());
    // The unnamed name is also what makes the first 保存 ask for a name.
    setName(kUnnamedReport);
    showDefinition();
    PageControl1->setCurrentIndex(0);
}

// A focused push button is left to QDialog, so Enter can still press it.
void TFrmPrintReport::keyPressEvent(QKeyEvent *e)
{
    // Enter moves on to the next control; Esc closes (QDialog)
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPushButton *>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmPrintReport::buildPrintTab(QWidget *tab)
{
    cbxprinter = new QComboBox(tab);
    cbxprinter->addItems(Report::installedPrinters());
    edtCopies = new QSpinBox(tab);
    edtCopies->setRange(1, 999);
    cbxCollate = new QCheckBox(QStringLiteral("自动分页(&T)"), tab);
    auto *paper = new QGroupBox(QStringLiteral(" 纸张 "), tab);
    cbxpapersize = new QComboBox(paper);
    cbxbin = new QComboBox(paper);
    edtPaperWidth = new QLineEdit(paper);
    edtPaperHeight = new QLineEdit(paper);
    // Width and height follow from the paper chosen and cannot be typed.
    edtPaperWidth->setReadOnly(true);
    edtPaperHeight->setReadOnly(true);
    auto *pf = new QFormLayout(paper);
    pf->addRow(QStringLiteral("大小(&Z)"), cbxpapersize);
    pf->addRow(QStringLiteral("来源(&S)"), cbxbin);
    pf->addRow(QStringLiteral("宽度(&W)"), edtPaperWidth);
    pf->addRow(QStringLiteral("高度(&H)"), edtPaperHeight);
    pf->addRow(new QLabel(QStringLiteral("(毫米)"), paper));
    auto *orient = new QGroupBox(QStringLiteral(" 方向 "), tab);
    rbPortrait = new QRadioButton(QStringLiteral("纵向(&P)"), orient);
    rbLandscape = new QRadioButton(QStringLiteral("横向(&L)"), orient);
    imgOrientation = new QLabel(orient);
    auto *ol = new QHBoxLayout(orient);
    ol->addWidget(rbPortrait);
    ol->addWidget(rbLandscape);
    ol->addWidget(imgOrientation);
    auto *margins = new QGroupBox(QStringLiteral(" 页边距  "), tab);
    edtTop = mmBox(margins, 0);
    edtLeft = mmBox(margins, 0);
    edtBottom = mmBox(margins, 0);
    edtRight = mmBox(margins, 0);
    auto *mf = new QFormLayout(margins);
    mf->addRow(QStringLiteral("上(&T)"), edtTop);
    mf->addRow(QStringLiteral("左(&L)"), edtLeft);
    mf->addRow(QStringLiteral("下(&B)"), edtBottom);
    mf->addRow(QStringLiteral("右(&R)"), edtRight);
    auto *f = new QFormLayout(tab);
    f->addRow(QStringLiteral("打印机(&P)"), cbxprinter);
    f->addRow(QStringLiteral("副本份数(&C)"), edtCopies);
    f->addRow(cbxCollate);
    f->addRow(paper);
    f->addRow(orient);
    f->addRow(margins);
    // Connected at the end of the build, so filling the printer list above does not call
    // printerChanged().
    connect(cbxprinter, &QComboBox::currentTextChanged, this, [this] { printerChanged(); });
    connect(cbxpapersize, &QComboBox::currentTextChanged, this, [this] { paperChanged(); });
    // One button is enough to watch: the two exclude each other, so rbPortrait toggles whichever
    // of them is clicked.
    connect(rbPortrait, &QRadioButton::toggled, this, [this] { orientationChanged(); });
}

void TFrmPrintReport::buildHeaderTab(QWidget *tab)
{
    // Creates the four controls of one line and stores them through the references, so the members
    // passed in are valid once it returns. The layout it returns gets its parent from addRow().
    auto row = [&](QLineEdit *&edit, QPushButton *&macro, QLineEdit *&font, QPushButton *&fontButton, const char *fontButtonName) {
        edit = new QLineEdit(tab);
        macro = new QPushButton(QStringLiteral("..."), tab);
        font = new QLineEdit(tab);
        font->setReadOnly(true);
        fontButton = new QPushButton(QStringLiteral("字体..."), tab);
        fontButton->setObjectName(QString::fromLatin1(fontButtonName));
        auto *h = new QHBoxLayout;
        h->addWidget(edit, 3);
        h->addWidget(macro);
        h->addWidget(font, 1);
        h->addWidget(fontButton);
        return h;
    };
    auto *f = new QFormLayout(tab);
    f->addRow(QStringLiteral("标题: "), row(edtheader, btnHeaderMacro, edtH1Font, BitBtn3, "BitBtn3"));
    f->addRow(QStringLiteral("副标题: "), row(edtheader2, btnHeader2Macro, edtH2Font, BitBtn4, "BitBtn4"));
    f->addRow(QStringLiteral("页脚: "), row(edtfooter, btnFooterMacro, edtFFont, BitBtn1, "BitBtn1"));
    edtH1H2 = mmBox(tab);
    edtH2Col = mmBox(tab);
    edtFooterY = mmBox(tab);
    f->addRow(QStringLiteral("主副标题之间的距离"), edtH1H2);
    f->addRow(QStringLiteral("副标题与列头或组之间的距离"), edtH2Col);
    f->addRow(QStringLiteral("页脚纵向偏移位置"), edtFooterY);
    connect(btnHeaderMacro, &QPushButton::clicked, this, [this] { chooseMacro(edtheader); });
    connect(btnHeader2Macro, &QPushButton::clicked, this, [this] { chooseMacro(edtheader2); });
    connect(btnFooterMacro, &QPushButton::clicked, this, [this] { chooseMacro(edtfooter); });
}

void TFrmPrintReport::buildOtherTab(QWidget *tab)
{
    edtSummaryY = mmBox(tab);
    cbxBlankZero = new QCheckBox(QStringLiteral("数值为零不打印"), tab);
    auto *shift = new QGroupBox(QStringLiteral(" 偏移位置 "), tab);
    edtFldShiftY = mmBox(shift);
    edtFldShiftX = mmBox(shift);
    // Shows the same value as edtGroupShift on the field tab. buildFieldTab() connects the two, so
    // this tab has to be built before that one.
    edtGroupNameShift = mmBox(shift);
    auto *sf = new QFormLayout(shift);
    sf->addRow(QStringLiteral("行纵向偏移位置"), edtFldShiftY);
    sf->addRow(QStringLiteral("行横向偏移位置"), edtFldShiftX);
    sf->addRow(QStringLiteral("组名纵向偏移"), edtGroupNameShift);
    auto *fonts = new QGroupBox(QStringLiteral(" 列标题及字段 "), tab);
    edtLblFont = new QLineEdit(fonts);
    edtFldFont = new QLineEdit(fonts);
    edtLblFont->setReadOnly(true);
    edtFldFont->setReadOnly(true);
    BitBtn5 = new QPushButton(QStringLiteral("字体..."), fonts);
    BitBtn6 = new QPushButton(QStringLiteral("字体..."), fonts);
    auto *ff = new QFormLayout(fonts);
    auto pair = [](QWidget *a, QWidget *b) {
        auto *h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b);
        return h;
    };
    ff->addRow(QStringLiteral("列头字体："), pair(edtLblFont, BitBtn5));
    ff->addRow(QStringLiteral("字段字体："), pair(edtFldFont, BitBtn6));
    auto *f = new QFormLayout(tab);
    f->addRow(QStringLiteral("统计栏纵向偏移位置"), edtSummaryY);
    f->addRow(cbxBlankZero);
    f->addRow(shift);
    f->addRow(fonts);
}

void TFrmPrintReport::buildFieldTab(QWidget *tab)
{
    DBGrid1 = new QTableWidget(0, 6, tab);
    // The titles have to stand in the order of the Col indexes by which showColumns() and
    // columnsFromGrid() address the cells.
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("字段名称"), QStringLiteral("字段宽度"),
                                        QStringLiteral("列头显示"), QStringLiteral("列头分组"), QStringLiteral("求和")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    BitBtn11 = new QPushButton(QStringLiteral("字段宽度..."), tab);
    BitBtn8 = new QPushButton(QStringLiteral("增加"), tab);
    BitBtn9 = new QPushButton(QStringLiteral("删除"), tab);
    BitBtn7 = new QPushButton(QStringLiteral("上移"), tab);
    BitBtn10 = new QPushButton(QStringLiteral("下移"), tab);
    CbxGroup = new QCheckBox(QStringLiteral("是否需要分组"), tab);
    dbxGroupFld = new QComboBox(tab);
    edtGroupShift = mmBox(tab);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {BitBtn11, BitBtn8, BitBtn9, BitBtn7, BitBtn10})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(DBGrid1, 1);
    top->addLayout(buttons);
    auto *group = new QHBoxLayout;
    group->addWidget(CbxGroup);
    group->addWidget(new QLabel(QStringLiteral("分组字段名："), tab));
    group->addWidget(dbxGroupFld, 1);
    group->addWidget(new QLabel(QStringLiteral("纵向偏移位置："), tab));
    group->addWidget(edtGroupShift);
    auto *l = new QVBoxLayout(tab);
    l->addWidget(new QLabel(QStringLiteral("单位：毫米"), tab));
    l->addLayout(top);
    l->addLayout(group);
    connect(BitBtn11, &QPushButton::clicked, this, [this] { runGuarded([this] { widthClick(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { runGuarded([this] { addClick(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { runGuarded([this] { deleteClick(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { runGuarded([this] { upClick(); }); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { runGuarded([this] { downClick(); }); });
    connect(CbxGroup, &QCheckBox::toggled, this, [this] { groupToggled(); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { calcChanged(r, c); });
    // The two boxes drive each other without looping, since setting a spin box to the value it
    // already has emits nothing: 2.5 typed in one sets the other, whose signal then changes
    // nothing.
    connect(edtGroupShift, &QDoubleSpinBox::valueChanged, edtGroupNameShift, &QDoubleSpinBox::setValue);
    connect(edtGroupNameShift, &QDoubleSpinBox::valueChanged, edtGroupShift, &QDoubleSpinBox::setValue);
}

// The server's clock is used when there is a DMSYS, the local one otherwise.
QDateTime TFrmPrintReport::now() const
{
    return DMSYS ? DMSYS->serverNow() : QDateTime::currentDateTime();
}

// Made anew for each use, so it takes the AccountCode in force at that moment. It needs DMSYS.
PrintReportStore TFrmPrintReport::store()
{
    return PrintReportStore(DMSYS->ADOConnection1, AccountCode);
}

// m_name is more than a caption: save() decides by it whether to ask for a name.
void TFrmPrintReport::setName(const QString &name)
{
    m_name = name;
    StatusBar1->setText(QStringLiteral("报表名称:  ") + name);
}

// Order matters here: the printer decides which papers and bins are listed, so it is set first,
// and the stored paper and bin are selected in the refilled lists. While m_loading is set,
// paperChanged() updates the boxes but leaves m_def alone.
void TFrmPrintReport::showDefinition()
{
    m_loading = true;
    const PrintReportSetup &s = m_def.setup;
    const int printer = cbxprinter->findText(s.printerName);
    cbxprinter->setCurrentIndex(printer);
    // Called directly because the combo box sends no signal when its text stays the same, and the
    // paper list has to be filled in that case too.
    printerChanged();
    // A stored count of 0 or less is shown as 1.
    edtCopies->setValue(std::max(1, s.copies));
    const int paper = cbxpapersize->findText(s.paperName);
    if (paper >= 0)
        cbxpapersize->setCurrentIndex(paper);
    else if (!s.paperName.isEmpty()) {
        // A stored paper the printer does not list is added to the box, otherwise definition()
        // would read back a different paper and a save would lose it.
        cbxpapersize->addItem(s.paperName);
        cbxpapersize->setCurrentIndex(cbxpapersize->count() - 1);
    }
    // Comes after the paper is selected, because selecting it makes paperChanged() write its own
    // sizes into these boxes; the stored ones are to be shown.
    edtPaperWidth->setText(QString::number(s.paperWidth));
    edtPaperHeight->setText(QString::number(s.paperHeight));
    const int bin = cbxbin->findText(s.binName);
    if (bin >= 0)
        cbxbin->setCurrentIndex(bin);
    rbPortrait->setChecked(s.isPortrait());
    rbLandscape->setChecked(!s.isPortrait());
    // The toggled signal does not come when the button already had this state, so the picture is
    // set directly.
    orientationChanged();
    const SetupControls controls = setupControls(*this);
    for (const auto &[box, value] : controls.millimetres)
        box->setValue(s.*value);
    for (const auto &[edit, value] : controls.texts)
        edit->setText(s.*value);
    for (const auto &[check, value] : controls.checks)
        check->setChecked(s.*value);
    for (const FontControls &font : fontControls(*this))
        font.shown->setText(fontText(s.*font.name, s.*font.size));
    dbxGroupFld->clear();
    for (const PrintReportColumn &c : m_def.columns)
        dbxGroupFld->addItem(c.fldName);
    dbxGroupFld->setCurrentText(s.groupFld);
    // A group field that is not among the columns is added so that it survives reading back. This
    // covers the empty name too: with columns listed, the box would otherwise stay on the first of
    // them.
    if (dbxGroupFld->currentText() != s.groupFld)
        dbxGroupFld->addItem(s.groupFld), dbxGroupFld->setCurrentText(s.groupFld);
    groupToggled();
    showColumns();
    m_loading = false;
}

// Redraws the grid from m_def.columns, so edits still in the cells are lost unless
// columnsFromGrid() took them first. The old flag is restored rather than cleared, because
// showDefinition() calls this in the middle of its own loading.
void TFrmPrintReport::showColumns()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    DBGrid1->setRowCount(int(m_def.columns.size()));
    for (int r = 0; r < m_def.columns.size(); ++r) {
        const PrintReportColumn &c = m_def.columns.at(r);
        DBGrid1->setItem(r, ColItemNo, ReadOnlyCell(QString::number(c.itemNo)));
        DBGrid1->setItem(r, ColFldName, ReadOnlyCell(c.fldName));
        DBGrid1->setItem(r, ColWidth, new QTableWidgetItem(QString::number(c.fldWidth)));
        DBGrid1->setItem(r, ColTitle, new QTableWidgetItem(c.titleName));
        DBGrid1->setItem(r, ColGroup, new QTableWidgetItem(c.groupName));
        auto *calc = new QTableWidgetItem;
        // The sum cell takes a tick but no text.
        calc->setFlags((calc->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        calc->setCheckState(c.calc ? Qt::Checked : Qt::Unchecked);
        DBGrid1->setItem(r, ColCalc, calc);
    }
    m_loading = wasLoading;
}

// Returns the definition's columns with the grid's edits laid over them and leaves m_def as it is.
// Row r is matched to column r by position, so the grid has to be redrawn after the list changes
// and before the next call.
QList<PrintReportColumn> TFrmPrintReport::columnsFromGrid() const
{
    QList<PrintReportColumn> cols = m_def.columns;
    for (int r = 0; r < cols.size() && r < DBGrid1->rowCount(); ++r) {
        PrintReportColumn &c = cols[r];
        bool ok = false;
        const double w = DBGrid1->item(r, ColWidth)->text().toDouble(&ok);
        // Text that is no number, such as abc, leaves the column's previous width.
        if (ok)
            c.fldWidth = w;
        c.titleName = DBGrid1->item(r, ColTitle)->text();
        c.groupName = DBGrid1->item(r, ColGroup)->text();
        c.calc = DBGrid1->item(r, ColCalc)->checkState() == Qt::Checked;
    }
    return cols;
}

// Brings m_def up to date with the controls and returns a copy, so calling it changes the working
// definition. Fonts and paper size are not read here because chooseFont() and paperChanged() have
// already put them in.
PrintReportDefinition TFrmPrintReport::definition()
{
    PrintReportSetup &s = m_def.setup;
    s.printerName = cbxprinter->currentText();
    s.copies = edtCopies->value();
    s.paperName = cbxpapersize->currentText();
    s.binName = cbxbin->currentText();
    // The direction is kept as the word itself, not as a flag.
    s.orientation = rbPortrait->isChecked() ? QStringLiteral("纵向") : QStringLiteral("横向");
    const SetupControls controls = setupControls(*this);
    for (const auto &[box, value] : controls.millimetres)
        s.*value = box->value();
    for (const auto &[edit, value] : controls.texts)
        s.*value = edit->text();
    for (const auto &[check, value] : controls.checks)
        s.*value = check->isChecked();
    s.groupFld = dbxGroupFld->currentText();
    m_def.columns = columnsFromGrid();
    return m_def;
}

// Refills papers and bins for the chosen printer and tries to keep the paper: first the one
// selected so far, or the definition's if none was, then A4, then the first in the list.
void TFrmPrintReport::printerChanged()
{
    const QString printer = cbxprinter->currentText();
    const QString paper = cbxpapersize->currentText();
    // Signals are held back because clearing and refilling would otherwise run paperChanged() on
    // papers that are selected just in passing.
    cbxpapersize->blockSignals(true);
    cbxpapersize->clear();
    cbxpapersize->addItems(Report::paperNames(printer));
    const int keep = cbxpapersize->findText(paper.isEmpty() ? m_def.setup.paperName : paper);
    cbxpapersize->setCurrentIndex(keep >= 0 ? keep : std::max(0, cbxpapersize->findText(QStringLiteral("A4"))));
    cbxpapersize->blockSignals(false);
    cbxbin->clear();
    cbxbin->addItems(Report::paperSources(printer));
    // Makes up for the signals held back above. During loading it is left out, as showDefinition()
    // selects the paper itself.
    if (!m_loading)
        paperChanged();
}

void TFrmPrintReport::paperChanged()
{
    const QSizeF size = Report::paperSizeMm(cbxpapersize->currentText());
    edtPaperWidth->setText(QString::number(size.width()));
    edtPaperHeight->setText(QString::number(size.height()));
    // A paper of unknown size is not written, so the definition keeps its last usable width and
    // height.
    if (!m_loading && !size.isEmpty()) {
        m_def.setup.paperName = cbxpapersize->currentText().trimmed();
        m_def.setup.paperWidth = size.width();
        m_def.setup.paperHeight = size.height();
    }
}

void TFrmPrintReport::orientationChanged()
{
    imgOrientation->setText(rbPortrait->isChecked() ? QStringLiteral("▯") : QStringLiteral("▭"));
}

// Just the access to the two controls changes; definition() reads the group field even while
// grouping is off, so it is kept for later.
void TFrmPrintReport::groupToggled()
{
    dbxGroupFld->setEnabled(CbxGroup->isChecked());
    edtGroupShift->setEnabled(CbxGroup->isChecked());
}

// Refuses a tick on a column that cannot be summed. The field name may come from m_def without
// reading the grid first, because that cell is read-only and rows match columns by position.
void TFrmPrintReport::calcChanged(int row, int column)
{
    if (m_loading || column != ColCalc)
        return;
    QTableWidgetItem *item = DBGrid1->item(row, ColCalc);
    if (item->checkState() != Qt::Checked)
        return;
    if (!m_resolver.canSum(m_def.columns.value(row).fldName)) {
        // The flag keeps the change of this cell from being handled as another click.
        m_loading = true;
        item->setCheckState(Qt::Unchecked);
        m_loading = false;
        Msg::information(QStringLiteral("不是数值字段，不能求和!"));
    }
}

// Writes through the references into m_def.setup, so the choice counts without definition().
// Cancel changes nothing, and a size of 0 or less opens the dialog at 10.
void TFrmPrintReport::chooseFont(QString &name, int &size, QLineEdit *shown)
{
    bool ok = false;
    QFont start(name.trimmed());
    start.setPointSize(size > 0 ? size : 10);
    const QFont f = QFontDialog::getFont(&ok, start, this);
    if (!ok)
        return;
    name = f.family();
    size = f.pointSize();
    shown->setText(fontText(name, size));
}

void TFrmPrintReport::chooseMacro(QLineEdit *edit)
{
    // the picker starts where the caret was left in the text
    ChooseReportVariable(edit->text(), edit->cursorPosition());
    // The answer comes back in the shared VarText and replaces the whole text of the box, not just
    // the part at the caret.
    edit->setText(VarText);
}

// Works from the controls as they stand, so unsaved settings are previewed too; nothing is stored.
// The definition is checked before the report is built, and a failure in either shows its message
// and opens no preview.
void TFrmPrintReport::previewClick()
{
    const PrintReportDefinition def = definition();
    const QString problem = CheckPrintable(def, m_grid);
    if (!problem.isEmpty()) {
        Msg::error(problem);
        return;
    }
    Report::GridReport report;
    try {
        // The macro values are passed as a function, so the time and the account period are read
        // when the builder calls it.
        report = BuildPrintGridReport(def, m_grid, m_resolver, [this] {
            ReportMacroContext c;
            c.now = now();
            c.accountYear = AccountYear;
            c.accountMonth = AccountMonth;
            c.payAccountName = payAccount;
            return c;
        });
    } catch (const PrintReportError &e) {
        Msg::error(e.message());
        return;
    }
    showPreview(report, def.setup);
}

// Stores the controls' state under the given name and tells whether that worked. The names are set
// on a copy, and m_def and m_name take them over after the write has succeeded, so after a failure
// the window still belongs to the report it had.
bool TFrmPrintReport::writeDefinition(const QString &name, const QString &failureText)
{
    PrintReportDefinition def = definition();
    def.setup.moduleName = m_module;
    def.setup.reportName = name;
    try {
        store().write(def, now());
    } catch (const DbError &e) {
        Msg::error(failureText + u'\n' + e.reason());
        return false;
    }
    m_def = def;
    // Renumbering can change the item numbers shown, hence the redraw two steps further on.
    PrintReportColumns::renumber(m_def.columns);
    setName(name);
    showColumns();
    // Comes last, when the controls already show what was stored.
    CloseQuestion::stored(this);
    return true;
}

void TFrmPrintReport::saveClick()
{
    save();
}

// The result also tells CloseQuestion how saving went: false for a cancelled or empty name, a
// refused overwrite or a failed write. A report that already has a name is written without a
// question.
bool TFrmPrintReport::save()
{
    if (m_name != kUnnamedReport)
        return writeDefinition(m_name, QStringLiteral("执行该操作发生错误,数据保存失败!"));
    const std::optional<QString> answer = askReportName();
    if (!answer)
        return false;
    const QString name = answer->trimmed();
    if (name.isEmpty()) {
        Msg::error(QStringLiteral("名称为空，未能保存!"));
        return false;
    }
    // The overwrite question is asked only when the name is taken.
    if (store().exists(m_module, name) && !Msg::confirm(QStringLiteral("同名的报表已经存在，要覆盖它吗?")))
        return false;
    // the old definition goes in the same transaction as the new one is written
    return writeDefinition(name, QStringLiteral("执行该操作发生错误!"));
}

// Nothing changes until the report has been loaded: with no name chosen or no such definition the
// window keeps what it shows.
void TFrmPrintReport::openClick()
{
    const QString name = pickSavedReport().trimmed();
    if (name.isEmpty())
        return;
    const std::optional<PrintReportDefinition> def = store().load(m_module, name);
    if (!def)
        return;
    m_def = *def;
    setName(name);
    showDefinition();
    CloseQuestion::stored(this);
}

void TFrmPrintReport::addClick()
{
    // Takes the grid's edits first, because showColumns() below would otherwise put the old widths
    // and titles back.
    m_def.columns = columnsFromGrid();
    QStringList defined;
    for (const PrintReportColumn &c : m_def.columns)
        defined << c.fldName;
    const QStringList chosen =
        pickColumns(PrintItemRequestFor(m_module, defined, PrintReportColumns::candidates(m_def.columns, m_grid), payAccount));
    if (chosen.isEmpty())
        return;
    PrintReportColumns::append(m_def.columns, chosen);
    showColumns();
}

void TFrmPrintReport::deleteClick()
{
    const int row = DBGrid1->currentRow();
    m_def.columns = columnsFromGrid();
    PrintReportColumns::remove(m_def.columns, row);
    showColumns();
    // Keeps the selection near the deleted row: with five columns, deleting row 4 leaves four and
    // selects min(4, 3) = 3, while deleting row 1 selects the one that moved up into it.
    DBGrid1->setCurrentCell(std::min(row, int(m_def.columns.size()) - 1), ColFldName);
}

// The selection follows the moved column to row - 1, so repeated clicks carry the same column
// further up. When moveUp() refuses, the grid is left as it is.
void TFrmPrintReport::upClick()
{
    const int row = DBGrid1->currentRow();
    m_def.columns = columnsFromGrid();
    if (PrintReportColumns::moveUp(m_def.columns, row)) {
        showColumns();
        DBGrid1->setCurrentCell(row - 1, ColFldName);
    }
}

void TFrmPrintReport::downClick()
{
    const int row = DBGrid1->currentRow();
    m_def.columns = columnsFromGrid();
    // Mirrors upClick(): after a move the column is at row + 1 and stays selected.
    if (PrintReportColumns::moveDown(m_def.columns, row)) {
        showColumns();
        DBGrid1->setCurrentCell(row + 1, ColFldName);
    }
}

void TFrmPrintReport::widthClick()
{
    m_def.columns = columnsFromGrid();
    const int row = std::max(0, DBGrid1->currentRow());
    // The row supplies nothing but the width first offered: the current one, the first when none
    // is selected, or 0 with no columns.
    const auto answer = askWidth(m_def.columns.isEmpty() ? 0 : m_def.columns.value(row).fldWidth);
    if (!answer)
        return;
    // The whole list is passed, without a row, so the answer is not tied to the selected column.
    PrintReportColumns::applyWidth(m_def.columns, answer->first, answer->second);
    showColumns();
}

void PrintGridReport(const Report::GridView &grid, const QString &module, const QString &table, const QString &payAccount)
{
    TFrmPrintReport dlg(grid, module, table, QApplication::activeWindow());
    // Set between construction and exec(): the constructor does not use it, but adding columns and
    // the preview's macros do.
    dlg.payAccount = payAccount;
    dlg.exec();
}
