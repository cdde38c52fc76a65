/*
 * Runs the page setup dialog for printing a pay sheet or payslips, and starts the preview and the
 * pre-printed slips from it. The settings go from m_saved into the controls through showSetup and
 * back through currentSetup; they are stored only by saveSetup, before printing or when the user
 * agrees on closing. The print columns work differently: each change in the grid or by a button
 * goes to the store at once, and m_fields mirrors the rows shown. While code fills controls,
 * m_loading keeps the change handlers quiet, and without canPrint nothing of the setup or columns
 * is written.
 */
#include "payroll/windows/frmgzprintsetup.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmfldsetup.h"
#include "core/ui/frmsetfields_ad.h"
#include "core/ui/frmvarsel.h"
#include "core/ui/readonlycell.h"
#include "database/dberror.h"
#include "payroll/windows/frmgzttdform.h"
#include "payroll/windows/pretprintpreview.h"
#include "platform/report/printers.h"
#include "platform/ui/reportpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PayPrint::Mode;
using PayPrint::Setup;

namespace {

const QString kNote =
    u"说明： 1、工资表和工资条在打印时按“部门名称+员工工号”排序。 2、页面设置中提到的组名为部门名称。"
    "3、纸张大小的种类处决于打印机。4、工资条会依据纸张宽度自动折行。5、列头显示可以使用符号“~”折行，"
    "如果列头显示使用了“~”或者有列头分组，那么列头为双行，否则单行。6、符号“~”和列头分组在工资条打印中不起作用。"_s;
const QString kAskSave = u"页面设置已修改，是否保存?"_s;
const QString kNoRecords = u"没有记录可操作!"_s;
const QString kPrintSetupSaveFailed = u"执行该操作发生错误,数据保存失败!"_s;

// A length box in millimetres. The limits and the two decimals also apply to values set by code,
// so currentSetup reads back the limited and rounded number. Offsets pass a negative minimum to
// allow shifts both ways.
QDoubleSpinBox *mmBox(QWidget *parent, double min = 0)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setRange(min, 2000);
    b->setDecimals(2);
    b->setSingleStep(0.5);
    return b;
}

// The text form of a font, such as 宋体 9. The read-only font boxes hold this text as the only
// record of the choice, so parseFont must be able to take it apart again.
QString fontText(const QString &name, int size)
{
    return u"%1 %2"_s.arg(name.trimmed()).arg(size);
}

// Packs the widgets to the left of one form row. Being a widget itself, the row can be hidden as a
// whole, label included.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets)
        h->addWidget(x);
    h->addStretch();
    return w;
}

// The controls that show a setting, and the setting they show.
struct Bindings {
    // Pointers to members tie a control to its setting, so one loop can load them all and another
    // can read them all back.
    QList<std::pair<QDoubleSpinBox *, double Setup::*>> lengths;
    QList<std::pair<QLineEdit *, QString Setup::*>> texts;
    QList<std::pair<QCheckBox *, bool Setup::*>> checks;
    // the box that shows a font, its button, its name and size
    struct Font {
        QLineEdit *shown;
        QPushButton *button;
        QString Setup::*name;
        int Setup::*size;
    };
    QList<Font> fonts;
};

// The one table behind both showSetup and currentSetup: a plain length, text, check box or font
// added here is both shown and saved. It copies the control pointers, so it may be called only
// after all the tabs are built.
Bindings bindings(const TFrmGzPrintSetup &f)
{
    return {{{f.edtTop, &Setup::marginTop},
             {f.edtBottom, &Setup::marginBottom},
             {f.edtLeft, &Setup::marginLeft},
             {f.edtRight, &Setup::marginRight},
             {f.edtH1H2, &Setup::h1h2Height},
             {f.edtFooterY, &Setup::footerY},
             {f.edtSummaryY, &Setup::summaryY},
             {f.edtFldShiftY, &Setup::fldShiftY},
             {f.edtFldShiftX, &Setup::fldShiftX},
             {f.edtGztTop, &Setup::gztTop},
             {f.edtQmWidth, &Setup::signatureWidth},
             {f.edtH2ColName, &Setup::h2ColNameHeight},
             {f.edtGroupShift, &Setup::groupShiftY},
             {f.edtH2Rect, &Setup::h2RectHeight}},
            {{f.edtheader, &Setup::headerCaption}, {f.edtheader2, &Setup::headerCaption2}, {f.edtfooter, &Setup::footer}},
            {{f.cbxCollate, &Setup::collate},
             {f.cbxBlankZero, &Setup::blankZero},
             {f.cbxThou, &Setup::thousands},
             {f.cbxGroupBy, &Setup::groupByDept},
             {f.cbxNeedQm, &Setup::needSignature}},
            {{f.edtH1Font, f.btnH1Font, &Setup::h1Font, &Setup::h1Size},
             {f.edtH2Font, f.btnH2Font, &Setup::h2Font, &Setup::h2Size},
             {f.edtFFont, f.btnFFont, &Setup::fFont, &Setup::fSize},
             {f.edtLblFont, f.btnLblFont, &Setup::lblFont, &Setup::lblSize},
             {f.edtFldFont, f.btnFldFont, &Setup::fldFont, &Setup::fldSize}}};
}

// "宋体 9" back into name and size; the size is the last word.
std::pair<QString, int> parseFont(const QString &text)
{
    // The last blank is the divider, because font names can contain blanks: "Times New Roman 12"
    // gives "Times New Roman" and 12.
    const qsizetype space = text.trimmed().lastIndexOf(u' ');
    // Text without any blank is taken as a name alone, with size 9.
    if (space < 0)
        return {text.trimmed(), 9};
    // A last word that is not a number gives size 0; chooseFont then starts from 9.
    return {text.trimmed().left(space).trimmed(), text.trimmed().mid(space + 1).toInt()};
}

}  // namespace

// Sets up the helper dialogs as replaceable functions, builds the tabs, hides what the mode does
// not use, and only then loads the settings and columns. Loading needs every control to exist.
TFrmGzPrintSetup::TFrmGzPrintSetup(Mode mode, PayPrintSheet sheet, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_sheet(std::move(sheet))
{
    setWindowTitle(u"页面设置"_s);
    // The picker answers through the shared PickedList. It is cleared before the call so that
    // older names are not taken for this answer, and again afterwards so that none are left for
    // the next user of the list.
    pickItems = [this](const QStringList &listed) {
        PickedList.clear();
        ChoosePrintItems(listed, 1, u"pay"_s, m_sheet.payAccount);
        const QStringList picked = PickedList;
        PickedList.clear();
        return picked;
    };
    pickVariable = [](const QString &text, int caret) {
        ChooseReportVariable(text, caret);
        return VarText;
    };
    // An empty result means the question was cancelled, and widthClick then changes nothing.
    askWidth = [this](double current) -> std::optional<std::pair<PayPrint::WidthMode, double>> {
        TFrmFldSetup dlg(this);
        // The current width is rounded to a whole number for the question: 12.4 is offered as 12.
        dlg.edtwidth->setValue(qRound(current));
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        const FieldWidthMode m = dlg.mode();
        // Whatever is neither Add nor Subtract counts as setting the width.
        const auto how = m == FieldWidthMode::Add        ? PayPrint::WidthMode::Add
                         : m == FieldWidthMode::Subtract ? PayPrint::WidthMode::Subtract
                                                         : PayPrint::WidthMode::Set;
        return std::make_pair(how, double(dlg.edtwidth->value()));
    };
    showPreview = [this](const Report::Document &doc, const Setup &s) {
        Report::PreviewDialog dlg(doc, Report::PrintOptions{s.printerName, 1, true}, [](const QString &t) { Msg::error(t); }, this);
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
        dlg.exec();
    };
    showPretPrint = [this](const QStringList &empNos, const PretPrint::SlipStyle &style, const Setup &s) {
        ShowPretPrintPreview(m_sheet.accountCode, m_sheet.payAccount, empNos, style,
                             Report::PrintOptions{s.printerName, 1, true}, m_sheet.canPrint, m_sheet.canExport,
                             m_sheet.resigned, this);
    };

    auto *note = new QLabel(kNote, this);
    note->setWordWrap(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(buildPrintTab(), u"打印设置"_s);
    tabHeader = buildHeaderTab();
    PageControl1->addTab(tabHeader, u"页头页脚"_s);
    PageControl1->addTab(buildOtherTab(), u"其他参数"_s);
    tabGroup = buildGroupTab();
    PageControl1->addTab(tabGroup, u"部门分组"_s);
    PageControl1->addTab(buildFieldTab(), u"字段选择"_s);

    btnPreview = new QPushButton(u"预览"_s, this);
    btnTao = new QPushButton(u"套打"_s, this);
    btnTaoSetup = new QPushButton(u"套打设置"_s, this);
    btnExit = new QPushButton(u"退出"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnPreview);
    bottom->addWidget(btnTao);
    bottom->addWidget(btnTaoSetup);
    bottom->addStretch();
    bottom->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);

    for (const Bindings::Font &font : bindings(*this).fonts) {
        // The lambda needs its own copy of the pointer, since the table behind font is gone after
        // the loop.
        QLineEdit *shown = font.shown;
        connect(font.button, &QPushButton::clicked, this, [this, shown] { chooseFont(shown); });
    }
    connect(btnPreview, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::previewClick));
    connect(btnTao, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::taoClick));
    connect(btnTaoSetup, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::taoSetupClick));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    // modes: the page header, grouping, totals and signature belong to the pay sheet
    const bool sheetMode = m_mode == Mode::PaySheet;
    // The hidden tabs and rows keep their controls and values. currentSetup still reads them, so
    // saving a payslip setup keeps the header and grouping values it was loaded with.
    PageControl1->setTabVisible(PageControl1->indexOf(tabHeader), sheetMode);
    PageControl1->setTabVisible(PageControl1->indexOf(tabGroup), sheetMode);
    summaryRow->setVisible(sheetMode);
    signatureRow->setVisible(sheetMode);
    btnTao->setVisible(!sheetMode);
    btnTaoSetup->setVisible(!sheetMode);

    // The defaults of a new setup stand in until a stored one is found, so showSetup has something
    // to show either way.
    m_saved = PayPrint::NewSetup(m_mode);
    runGuarded([this] {
        m_store = std::make_unique<PayPrint::Store>(DMSYS->ADOConnection1, m_sheet.accountCode);
        if (const std::optional<Setup> stored = m_store->setup(m_mode))
            m_saved = *stored;
        // a pay account's first page setup prints the sheet's columns
        if (m_sheet.canPrint)
            m_store->seedFields(m_sheet.payAccount, m_mode, m_sheet.columnTitles);
        // Read after the seeding, so that the grid shows the columns just stored.
        loadFields();
    });
    showSetup(m_saved);
    PageControl1->setCurrentIndex(0);
}

TFrmGzPrintSetup::~TFrmGzPrintSetup() = default;

// Builds the printer, paper, orientation and margin controls. The papers and sources stay empty
// here; showSetup fills them through printerChanged.
QWidget *TFrmGzPrintSetup::buildPrintTab()
{
    auto *tab = new QWidget;
    cbxprinter = new QComboBox(tab);
    cbxprinter->addItems(Report::installedPrinters());
    edtCopies = new QSpinBox(tab);
    edtCopies->setRange(1, 999);
    cbxCollate = new QCheckBox(u"自动分页(&T)"_s, tab);
    auto *paper = new QGroupBox(u" 纸张 "_s, tab);
    cbxpapersize = new QComboBox(paper);
    cbxbin = new QComboBox(paper);
    edtPaperWidth = new QLineEdit(paper);
    edtPaperHeight = new QLineEdit(paper);
    // Width and height cannot be typed. They follow the paper name through paperChanged, or come
    // from the stored setup.
    edtPaperWidth->setReadOnly(true);
    edtPaperHeight->setReadOnly(true);
    auto *pf = new QFormLayout(paper);
    pf->addRow(u"大小(&Z)"_s, cbxpapersize);
    pf->addRow(u"来源(&S)"_s, cbxbin);
    pf->addRow(u"宽度(&W)"_s, edtPaperWidth);
    pf->addRow(u"高度(&H)"_s, edtPaperHeight);
    auto *orient = new QGroupBox(u" 方向 "_s, tab);
    // Sharing the group box as parent makes the two buttons exclude each other, which is why
    // currentSetup asks only rbPortrait.
    rbPortrait = new QRadioButton(u"纵向(&P)"_s, orient);
    rbLandscape = new QRadioButton(u"横向(&L)"_s, orient);
    auto *ol = new QHBoxLayout(orient);
    ol->addWidget(rbPortrait);
    ol->addWidget(rbLandscape);
    auto *margins = new QGroupBox(u" 页边距(毫米) "_s, tab);
    edtTop = mmBox(margins);
    edtBottom = mmBox(margins);
    edtLeft = mmBox(margins);
    edtRight = mmBox(margins);
    auto *mf = new QFormLayout(margins);
    mf->addRow(u"上(&T)"_s, edtTop);
    mf->addRow(u"下(&B)"_s, edtBottom);
    mf->addRow(u"左(&L)"_s, edtLeft);
    mf->addRow(u"右(&R)"_s, edtRight);
    auto *f = new QFormLayout(tab);
    f->addRow(u"打印机(&P)"_s, cbxprinter);
    f->addRow(u"副本份数(&C)"_s, edtCopies);
    f->addRow(cbxCollate);
    f->addRow(paper);
    f->addRow(orient);
    f->addRow(margins);
    // Connected last on purpose: filling the printer box has already selected an entry, and
    // printerChanged works on the paper and source boxes, which did not exist at that moment.
    connect(cbxprinter, &QComboBox::currentTextChanged, this, [this] { printerChanged(); });
    connect(cbxpapersize, &QComboBox::currentTextChanged, this, [this] { paperChanged(); });
    return tab;
}

QWidget *TFrmGzPrintSetup::buildHeaderTab()
{
    auto *tab = new QWidget;
    // Creates the four controls of one header or footer line. The pointers come in by reference,
    // so the members themselves are set.
    auto line = [&](QLineEdit *&edit, QPushButton *&var, QLineEdit *&font, QPushButton *&fontButton) {
        edit = new QLineEdit(tab);
        var = new QPushButton(u"..."_s, tab);
        font = new QLineEdit(tab);
        font->setReadOnly(true);
        fontButton = new QPushButton(u"字体..."_s, tab);
        // Capturing edit copies the pointer just created, so each button keeps to the text box of
        // its own line.
        connect(var, &QPushButton::clicked, this, [this, edit] { chooseVariable(edit); });
        return row(tab, {edit, var, font, fontButton});
    };
    auto *f = new QFormLayout(tab);
    f->addRow(u"主标题: "_s, line(edtheader, btnHeaderVar, edtH1Font, btnH1Font));
    f->addRow(u"副标题: "_s, line(edtheader2, btnHeader2Var, edtH2Font, btnH2Font));
    f->addRow(u"页脚: "_s, line(edtfooter, btnFooterVar, edtFFont, btnFFont));
    // The negative minimum lets these distances move a part either way; page margins and the
    // signature width use the default minimum of 0.
    edtH1H2 = mmBox(tab, -1000);
    edtFooterY = mmBox(tab, -1000);
    f->addRow(u"主副标题之间的距离"_s, edtH1H2);
    f->addRow(u"页脚纵向偏移"_s, edtFooterY);
    return tab;
}

QWidget *TFrmGzPrintSetup::buildOtherTab()
{
    auto *tab = new QWidget;
    edtSummaryY = mmBox(tab, -1000);
    edtFldShiftY = mmBox(tab, -1000);
    edtFldShiftX = mmBox(tab, -1000);
    edtGztTop = mmBox(tab, -1000);
    cbxBlankZero = new QCheckBox(u"数值为零不打印"_s, tab);
    cbxThou = new QCheckBox(u"千分位显示"_s, tab);
    edtLblFont = new QLineEdit(tab);
    edtFldFont = new QLineEdit(tab);
    edtLblFont->setReadOnly(true);
    edtFldFont->setReadOnly(true);
    btnLblFont = new QPushButton(u"字体..."_s, tab);
    btnFldFont = new QPushButton(u"字体..."_s, tab);
    cbxNeedQm = new QCheckBox(u"需要签名栏"_s, tab);
    edtQmWidth = mmBox(tab);
    // These two rows are kept as members so that the constructor can hide them for payslips.
    summaryRow = row(tab, {new QLabel(u"统计栏纵向偏移"_s, tab), edtSummaryY});
    signatureRow = row(tab, {cbxNeedQm, new QLabel(u"签名宽度"_s, tab), edtQmWidth});
    auto *f = new QFormLayout(tab);
    f->addRow(u"行纵向偏移"_s, edtFldShiftY);
    f->addRow(u"行横向偏移"_s, edtFldShiftX);
    f->addRow(u"工资条行分隔线纵向偏移"_s, edtGztTop);
    f->addRow(summaryRow);
    f->addRow(cbxBlankZero);
    f->addRow(cbxThou);
    f->addRow(u"列名字体"_s, row(tab, {edtLblFont, btnLblFont}));
    f->addRow(u"字段字体"_s, row(tab, {edtFldFont, btnFldFont}));
    f->addRow(signatureRow);
    // updateEnabled also reads controls of the group tab, which is built after this one. The box
    // must therefore not be toggled before the constructor has built all tabs.
    connect(cbxNeedQm, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    return tab;
}

QWidget *TFrmGzPrintSetup::buildGroupTab()
{
    auto *tab = new QWidget;
    cbxGroupBy = new QCheckBox(u"按部门分组"_s, tab);
    edtH2ColName = mmBox(tab, -1000);
    edtGroupShift = mmBox(tab, -1000);
    edtH2Rect = mmBox(tab, -1000);
    auto *f = new QFormLayout(tab);
    f->addRow(cbxGroupBy);
    f->addRow(u"副标题与组名之间的距离"_s, edtH2ColName);
    f->addRow(u"组名纵向偏移"_s, edtGroupShift);
    f->addRow(u"副标题与项目名之间的距离"_s, edtH2Rect);
    connect(cbxGroupBy, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    return tab;
}

QWidget *TFrmGzPrintSetup::buildFieldTab()
{
    auto *tab = new QWidget;
    // The headings must stand in the order of the Col constants, by which loadFields and
    // cellChanged address the cells.
    DBGrid1 = new QTableWidget(0, 5, tab);
    DBGrid1->setHorizontalHeaderLabels({u"序号"_s, u"字段名称"_s, u"字段宽度"_s, u"列头显示"_s, u"列头分组"_s});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    btnWidth = new QPushButton(u"字段宽度..."_s, tab);
    btnAdd = new QPushButton(u"增加"_s, tab);
    btnDelete = new QPushButton(u"删除"_s, tab);
    btnUp = new QPushButton(u"上移"_s, tab);
    btnDown = new QPushButton(u"下移"_s, tab);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnWidth, btnAdd, btnDelete, btnUp, btnDown})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *h = new QHBoxLayout(tab);
    h->addWidget(DBGrid1, 1);
    h->addLayout(buttons);
    connect(btnWidth, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::widthClick));
    connect(btnAdd, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::addClick));
    connect(btnDelete, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::deleteClick));
    connect(btnUp, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::upClick));
    connect(btnDown, &QPushButton::clicked, this, guardedSlot(this, &TFrmGzPrintSetup::downClick));
    // The signal also fires when code sets a cell, not only after typing; cellChanged tells the
    // two apart by m_loading.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { runGuarded([this, r, c] { cellChanged(r, c); }); });
    return tab;
}

// Loads a setup into the controls. The order counts: the printer decides which papers and sources
// are listed, so it comes before both of them.
void TFrmGzPrintSetup::showSetup(const Setup &s)
{
    m_loading = true;
    const int printer = cbxprinter->findText(s.printerName);
    cbxprinter->setCurrentIndex(printer);
    // Called directly because choosing the printer that is already current emits no signal, and
    // the paper and source lists would then stay empty.
    printerChanged();
    // A stored paper the printer does not list is added by name. Otherwise setCurrentText would
    // find no match and leave another paper selected.
    if (cbxpapersize->findText(s.paperName) < 0 && !s.paperName.isEmpty())
        cbxpapersize->addItem(s.paperName);
    cbxpapersize->setCurrentText(s.paperName);
    // The stored size is shown as it is, not looked up by paper name: paperChanged does nothing
    // while m_loading is set.
    edtPaperWidth->setText(QString::number(s.paperWidth));
    edtPaperHeight->setText(QString::number(s.paperHeight));
    if (cbxbin->findText(s.binName) < 0 && !s.binName.isEmpty())
        cbxbin->addItem(s.binName);
    cbxbin->setCurrentText(s.binName);
    // A stored count of 0 is shown as one copy.
    edtCopies->setValue(std::max(1, s.copies));
    rbPortrait->setChecked(s.isPortrait());
    rbLandscape->setChecked(!s.isPortrait());
    const Bindings b = bindings(*this);
    for (const auto &[box, member] : b.lengths)
        box->setValue(s.*member);
    for (const auto &[edit, member] : b.texts)
        edit->setText(s.*member);
    for (const auto &[check, member] : b.checks)
        check->setChecked(s.*member);
    for (const Bindings::Font &font : b.fonts)
        font.shown->setText(fontText(s.*font.name, s.*font.size));
    // The check boxes signal only a change of state, so the dependent boxes are set here for those
    // that kept theirs.
    updateEnabled();
    m_loading = false;
}

// Reads the controls back into a setup, as the reverse of showSetup, without storing anything.
Setup TFrmGzPrintSetup::currentSetup() const
{
    // Starting from m_saved keeps the settings that have no control here, so they neither get lost
    // on saving nor count as a change.
    Setup s = m_saved;
    s.mode = m_mode;
    s.printerName = cbxprinter->currentText();
    s.paperName = cbxpapersize->currentText().trimmed();
    s.paperWidth = edtPaperWidth->text().toDouble();
    s.paperHeight = edtPaperHeight->text().toDouble();
    s.binName = cbxbin->currentText();
    s.copies = edtCopies->value();
    s.orientation = rbPortrait->isChecked() ? PayPrint::kPortrait : PayPrint::kLandscape;
    const Bindings b = bindings(*this);
    for (const auto &[box, member] : b.lengths)
        s.*member = box->value();
    for (const auto &[edit, member] : b.texts)
        s.*member = edit->text();
    for (const auto &[check, member] : b.checks)
        s.*member = check->isChecked();
    for (const Bindings::Font &font : b.fonts) {
        const auto [name, size] = parseFont(font.shown->text());
        s.*font.name = name;
        s.*font.size = size;
    }
    return s;
}

// Compares with the setup last loaded or saved, not with a record of edits: a value changed and
// then put back counts as unmodified.
bool TFrmGzPrintSetup::isModified() const
{
    return !(currentSetup() == m_saved);
}

// Refills the papers and sources for the chosen printer, keeping the paper by name where the new
// printer has it too. The source is not kept; showSetup selects the stored one afterwards.
void TFrmGzPrintSetup::printerChanged()
{
    const QString printer = cbxprinter->currentText();
    const QString paper = cbxpapersize->currentText();
    {
        // Clearing and filling the box changes its current text several times. Without the blocker
        // paperChanged would run for papers nobody chose.
        const QSignalBlocker quiet(cbxpapersize);
        cbxpapersize->clear();
        cbxpapersize->addItems(Report::paperNames(printer));
        const int keep = cbxpapersize->findText(paper);
        // If the old paper is missing, A4 is taken, and without A4 the first entry: findText then
        // gives -1, and std::max turns it into 0.
        cbxpapersize->setCurrentIndex(keep >= 0 ? keep : std::max(0, cbxpapersize->findText(u"A4"_s)));
    }
    cbxbin->clear();
    cbxbin->addItems(Report::paperSources(printer));
    // The blocked signals have to be made up for once, now that the final paper is known. During
    // loading the stored size is to stay.
    if (!m_loading)
        paperChanged();
}

void TFrmGzPrintSetup::paperChanged()
{
    if (m_loading)
        return;
    const QSizeF size = Report::paperSizeMm(cbxpapersize->currentText());
    // When no size is known for the name, the width and height shown before stay.
    if (size.isEmpty())
        return;
    edtPaperWidth->setText(QString::number(size.width()));
    edtPaperHeight->setText(QString::number(size.height()));
}

// The first two distances apply only with grouping by department and the third only without it. A
// disabled box keeps its value, and currentSetup still saves it.
void TFrmGzPrintSetup::updateEnabled()
{
    const bool grouped = cbxGroupBy->isChecked();
    edtH2ColName->setEnabled(grouped);
    edtGroupShift->setEnabled(grouped);
    edtH2Rect->setEnabled(!grouped);
    edtQmWidth->setEnabled(cbxNeedQm->isChecked());
}

// Changes only the text in the box; the font reaches the setup when currentSetup parses that text.
// Cancelling leaves it alone.
void TFrmGzPrintSetup::chooseFont(QLineEdit *shown)
{
    const auto [name, size] = parseFont(shown->text());
    QFont start(name);
    start.setPointSize(size > 0 ? size : 9);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, this);
    if (ok)
        shown->setText(fontText(chosen.family(), chosen.pointSize()));
}

void TFrmGzPrintSetup::chooseVariable(QLineEdit *edit)
{
    // The picker gets the caret position along with the text and returns the whole new text, which
    // replaces the old.
    edit->setText(pickVariable(edit->text(), edit->cursorPosition()));
}

// Rereads the columns and rebuilds the grid so that row r always shows m_fields[r]; the other
// methods rely on that. The cursor goes to the row with the given item number, and a number not in
// the list moves nothing.
void TFrmGzPrintSetup::loadFields(int currentItemNo)
{
    m_fields = m_store ? m_store->fields(m_sheet.payAccount, m_mode) : QList<PayPrint::Field>();
    // Every setItem below fires cellChanged, which would write the values just read back to the
    // store.
    m_loading = true;
    DBGrid1->setRowCount(int(m_fields.size()));
    for (int r = 0; r < m_fields.size(); ++r) {
        const PayPrint::Field &f = m_fields.at(r);
        DBGrid1->setItem(r, ColItemNo, ReadOnlyCell(QString::number(f.itemNo)));
        DBGrid1->setItem(r, ColName, ReadOnlyCell(f.gzname));
        DBGrid1->setItem(r, ColWidth, new QTableWidgetItem(QString::number(f.width)));
        DBGrid1->setItem(r, ColTitle, new QTableWidgetItem(f.title));
        DBGrid1->setItem(r, ColGroup, new QTableWidgetItem(f.group));
        if (f.itemNo == currentItemNo)
            DBGrid1->setCurrentCell(r, ColName);
    }
    // With no current row, as on the first load, the first one is chosen so that the buttons have
    // a row to work on.
    if (DBGrid1->currentRow() < 0 && !m_fields.isEmpty())
        DBGrid1->setCurrentCell(0, ColName);
    m_loading = false;
}

// Returns 0 when no row is current. Deleting and moving test for that before they call the store.
int TFrmGzPrintSetup::currentItemNo() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_fields.size() ? m_fields.at(r).itemNo : 0;
}

// Stores one edited cell at once, without waiting for the setup to be saved. Changes made while
// loading or without the print right are ignored.
void TFrmGzPrintSetup::cellChanged(int row, int column)
{
    if (m_loading || row < 0 || row >= m_fields.size() || !m_sheet.canPrint)
        return;
    // Works on a copy: m_fields takes the new values only after the store has accepted them.
    PayPrint::Field f = m_fields.at(row);
    const QString text = DBGrid1->item(row, column)->text();
    if (column == ColWidth) {
        bool ok = false;
        const double w = text.trimmed().toDouble(&ok);
        // 12.5 passes, while -1, letters and an empty cell are refused. Reloading then puts the
        // stored width back into the cell.
        if (!ok || w < 0) {
            Msg::error(u"字段宽度必须是不小于零的数字!"_s);
            loadFields(f.itemNo);
            return;
        }
        f.width = w;
    } else if (column == ColTitle) {
        f.title = text;
    } else if (column == ColGroup) {
        f.group = text.trimmed();
    } else {
        // The number and name columns are not edited here, so a change in them is not stored.
        return;
    }
    m_store->updateField(m_sheet.payAccount, m_mode, f);
    m_fields[row] = f;
}

void TFrmGzPrintSetup::addClick()
{
    if (!m_sheet.canPrint)
        return;
    // The names already listed go to the picker along with the request.
    QStringList listed;
    for (const PayPrint::Field &f : m_fields)
        listed << f.gzname;
    const QStringList picked = pickItems(listed);
    if (picked.isEmpty())
        return;
    m_store->appendFields(m_sheet.payAccount, m_mode, picked);
    // The argument is read from the old rows before loadFields replaces them, so the cursor stays
    // on the same field.
    loadFields(currentItemNo());
}

void TFrmGzPrintSetup::deleteClick()
{
    if (!m_sheet.canPrint)
        return;
    if (m_fields.isEmpty()) {
        Msg::error(kNoRecords);
        return;
    }
    const int deleted = currentItemNo();
    if (deleted <= 0)
        return;
    // The row count used next is still that of the old list, so size less one is the new count. Of
    // five fields, deleting number 5 goes to 4, and deleting number 2 goes to the new number 2.
    m_store->removeField(m_sheet.payAccount, m_mode, deleted);
    // the cursor goes to the row now holding that number, or the last
    loadFields(std::min(deleted, int(m_fields.size()) - 1));
}

// Shared by the up and down buttons. When the store moves the field, the cursor follows it: number
// 3 moved by -1 is selected again as number 2. If the store declines, the grid stays as it is.
void TFrmGzPrintSetup::moveClick(int delta)
{
    if (!m_sheet.canPrint)
        return;
    const int at = currentItemNo();
    if (at > 0 && m_store->moveField(m_sheet.payAccount, m_mode, at, delta))
        loadFields(at + delta);
}

void TFrmGzPrintSetup::upClick()
{
    moveClick(-1);
}

void TFrmGzPrintSetup::downClick()
{
    moveClick(+1);
}

void TFrmGzPrintSetup::widthClick()
{
    if (!m_sheet.canPrint)
        return;
    const int r = std::max(0, DBGrid1->currentRow());
    // The current row's width is only the starting value of the question, or the first row's when
    // none is current, or 15 when there are no fields.
    const auto answer = askWidth(m_fields.isEmpty() ? 15 : m_fields.value(r).width);
    if (!answer)
        return;
    // The store is not told which row is current: the answer is given for the columns of this pay
    // account and mode together.
    m_store->applyWidth(m_sheet.payAccount, m_mode, answer->first, answer->second);
    loadFields(currentItemNo());
}

// Returns true only when the settings were written. Previewing, printing and closing after a yes
// all stop on false.
bool TFrmGzPrintSetup::saveSetup()
{
    if (!m_sheet.canPrint || !m_store)
        return false;
    const Setup s = currentSetup();
    try {
        m_store->saveSetup(s);
    } catch (const DbError &e) {
        Msg::error(kPrintSetupSaveFailed + u'\n' + e.reason());
        return false;
    }
    // Taken over only after the store has accepted it, so after a failed save the dialog still
    // counts as modified.
    m_saved = s;
    return true;
}

// Collects the setup, columns, rows and macro values into one input, has the builder of the
// current mode turn it into a report, and shows the laid-out result.
void TFrmGzPrintSetup::previewClick()
{
    // the preview prints what it shows: the settings are saved first
    if (!m_sheet.canPrint || !saveSetup())
        return;
    PayPrint::Input in;
    in.setup = m_saved;
    PayPrint::RowsInfo info;
    info.codeOf = [this](const QString &caption) { return m_store->printItemCode(m_sheet.payAccount, caption); };
    info.isNumeric = m_sheet.isNumeric;
    info.digits = m_store->itemDigits(m_sheet.payAccount);
    // The columns are read from the store again, not taken from the grid. m_store cannot be null
    // here, because saveSetup returns false without it.
    in.columns = PayPrint::BindColumns(m_store->fields(m_sheet.payAccount, m_mode), info);
    in.rows = m_sheet.rows ? m_sheet.rows() : nullptr;
    // The macro function keeps its own copy of the sheet data and one fixed time, so each call
    // gives the same values and does not depend on the dialog.
    const PayPrintSheet sheet = m_sheet;
    // Without the DMSYS object the local clock is used in place of the server's.
    const QDateTime now = DMSYS ? DMSYS->serverNow() : QDateTime::currentDateTime();
    in.macros = [sheet, now] {
        ReportMacroContext c;
        c.now = now;
        c.accountYear = sheet.accountYear;
        c.accountMonth = sheet.accountMonth;
        c.payAccountName = sheet.payAccount;
        return c;
    };
    const PayPrint::Built built = m_mode == Mode::PaySheet ? PayPrint::BuildPaySheet(in) : PayPrint::BuildPayslips(in);
    showPreview(PayPrint::Layout(built), m_saved);
}

// The pre-printed payslips take the payslip's paper, fonts, offsets and
// number formats; the fixed fields keep their own places.
void TFrmGzPrintSetup::taoClick()
{
    if (!m_sheet.canPrint || !saveSetup())
        return;
    PretPrint::SlipStyle style;
    style.page = m_saved.page();
    style.titleFont = Report::FontSpec{m_saved.lblFont, double(m_saved.lblSize)};
    style.valueFont = Report::FontSpec{m_saved.fldFont, double(m_saved.fldSize)};
    style.shiftXMm = m_saved.fldShiftX;
    style.shiftYMm = m_saved.fldShiftY;
    style.blankZero = m_saved.blankZero;
    style.thousands = m_saved.thousands;
    QStringList empNos;
    // The numbers are collected in the order of the sheet's rows. With no row source the list
    // stays empty, and the preview is opened with that.
    if (const std::shared_ptr<const Report::DataSource> rows = m_sheet.rows ? m_sheet.rows() : nullptr)
        for (int r = 0; r < rows->rowCount(); ++r)
            empNos << rows->value(r, u"emp_no"_s).toString().trimmed();
    showPretPrint(empNos, style, m_saved);
}

// Unlike the two print buttons this saves nothing first and does not test canPrint; the edit right
// is passed on to the designer.
void TFrmGzPrintSetup::taoSetupClick()
{
    ShowPretPrintDesigner(m_sheet.canEdit, this);
}

// Decides whether the dialog may close, asking only when there are changes the user has the right
// to save. A no drops them and closes; a yes closes only if the save succeeded.
bool TFrmGzPrintSetup::mayClose()
{
    if (m_closing || !m_sheet.canPrint || !isModified())
        return true;
    if (!Msg::confirm(kAskSave))
        return true;
    return saveSetup();
}

void TFrmGzPrintSetup::reject()
{
    if (!mayClose())
        return;
    // Set before the base call so that a further close event or reject on the way out does not ask
    // a second time.
    m_closing = true;
    QDialog::reject();
}

void TFrmGzPrintSetup::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject(), which runs mayClose again. The flag makes that second
    // pass return true at once, even if the user has just declined to save.
    m_closing = true;
    QDialog::closeEvent(event);
}

// Without a parent the active window is used, so the dialog still opens over the window in use.
// The result of exec() is not needed, since the dialog stores its changes itself.
void ShowPrintSetup(Mode mode, const PayPrintSheet &sheet, QWidget *parent)
{
    TFrmGzPrintSetup dlg(mode, sheet, parent ? parent : QApplication::activeWindow());
    dlg.exec();
}
