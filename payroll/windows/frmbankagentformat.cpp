/*
 * Edits the format of one bank's record line in m_format, a copy loaded when the dialog opens. One
 * set of controls serves all the parts: loadPart shows the part of the current tab, and each
 * change of a control goes back through storePart, which also renews the preview. m_loading is up
 * while code fills the controls, so that filling them is not taken for an edit. The database sees
 * the result only when OkClick saves the whole format.
 */
#include "payroll/windows/frmbankagentformat.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "payroll/bankformatstore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Payroll;

namespace {

// The preview's made-up persons.
QList<BankPersonValues> samplePersons()
{
    // Points at UTF-16 literals, which live as long as the program, so nothing here has to be
    // freed.
    struct Sample {
        const char16_t *empNo, *name, *id, *account, *amount;
    };
    // The names have two and three characters, so the preview shows how a part of actual width
    // shifts what follows it and how a fixed width evens it out.
    const Sample samples[] = {
        {u"0001", u"张三", u"110105198001010011", u"62220202001122334455", u"1780.28"},
        {u"0002", u"李四", u"440301198502020022", u"62220202005566778899", u"2656.36"},
        {u"0003", u"王小明", u"320102199003030033", u"62170000100012345678", u"6217.55"},
    };
    QList<BankPersonValues> out;
    for (const Sample &s : samples) {
        BankPersonValues p;
        p.empNo = QString::fromUtf16(s.empNo);
        p.name = QString::fromUtf16(s.name);
        p.idNumber = QString::fromUtf16(s.id);
        p.bankNo = QString::fromUtf16(s.account);
        // Taken without a test because the amounts are literals that parse; a new sample needs a
        // plain decimal number as well.
        p.amount = *Decimal::parse(QString::fromUtf16(s.amount));
        p.digits = 2;
        // Counted before the person is added, so the three get 1, 2 and 3.
        p.sequence = int(out.size()) + 1;
        out << p;
    }
    return out;
}

// addItems selects the first text of an empty list. The reset to -1 leaves the choice empty until
// a stored value is selected, so a default is not mistaken for one.
QComboBox *choiceList(const QStringList &texts, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems(texts);
    c->setCurrentIndex(-1);
    return c;
}

// A text not in the list gives -1 and empties the control, rather than leaving the previous part's
// choice on show.
void selectText(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text));
}

}  // namespace

// The order matters: load the format, build the controls, fill them, and only then connect them
// and copy the format for the question on closing.
TFrmBankAgentFormat::TFrmBankAgentFormat(const QString &bank, bool canEdit, QWidget *parent)
    : QDialog(parent), m_canEdit(canEdit)
{
    setWindowTitle(u"代发格式设置"_s);
    // A bank without a stored format starts from an empty one, which does not know its bank; the
    // name is therefore set afterwards in either case.
    m_format = BankFormatStore(DMSYS->ADOConnection1).load(bank).value_or(BankFormat());
    m_format.bank = bank;

    auto *main = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(u"银行: "_s + bank, this));
    head->addWidget(new QLabel(u"部分数:"_s, this));
    sePartCount = new QSpinBox(this);
    sePartCount->setRange(1, BankFormat::kMaxParts);
    head->addWidget(sePartCount);
    head->addWidget(new QLabel(u"分隔符:"_s, this));
    cbxSeparator = choiceList(BankSeparator::all(), this);
    head->addWidget(cbxSeparator);
    edOther = new QLineEdit(this);
    edOther->setMaxLength(10);
    edOther->setMaximumWidth(80);
    head->addWidget(edOther);
    head->addStretch();
    main->addLayout(head);

    tabParts = new QTabBar(this);
    // All tabs are made at once and showTabs hides the surplus ones, so a tab's index is the index
    // of its part whatever the count.
    for (int i = 1; i <= BankFormat::kMaxParts; ++i)
        tabParts->addTab(u"第%1部分"_s.arg(i));
    main->addWidget(tabParts);

    auto *partBox = new QGroupBox(this);
    auto *grid = new QGridLayout(partBox);
    cbxContent = choiceList(BankContent::all(), partBox);
    edOtherText = new QLineEdit(partBox);
    edOtherText->setMaxLength(50);
    edPrefix = new QLineEdit(partBox);
    edPrefix->setMaxLength(20);
    edSuffix = new QLineEdit(partBox);
    edSuffix->setMaxLength(20);
    cbxWidthStyle = choiceList({BankWidth::Actual, BankWidth::Fixed}, partBox);
    seWidth = new QSpinBox(partBox);
    seWidth->setRange(1, BankFormat::kMaxWidth);
    cbxPadSide = choiceList({BankPad::Left, BankPad::Right}, partBox);
    cbxPadChar = choiceList({BankPad::Blank, BankPad::Zero}, partBox);
    int row = 0;
    // row is captured by reference, so each ++row below moves the next pair down. Column 0 uses
    // grid columns 0 and 1, column 1 uses 2 and 3, for the label and its control.
    const auto place = [&](const QString &label, QWidget *w, int column) {
        grid->addWidget(new QLabel(label, partBox), row, column * 2);
        grid->addWidget(w, row, column * 2 + 1);
    };
    place(u"内容:"_s, cbxContent, 0);
    place(u"其他内容:"_s, edOtherText, 1);
    ++row;
    place(u"前缀:"_s, edPrefix, 0);
    place(u"后缀:"_s, edSuffix, 1);
    ++row;
    place(u"宽度:"_s, cbxWidthStyle, 0);
    place(u"固定宽度:"_s, seWidth, 1);
    ++row;
    place(u"填充位置:"_s, cbxPadSide, 0);
    place(u"填充字符:"_s, cbxPadChar, 1);
    main->addWidget(partBox);

    main->addWidget(new QLabel(u"预览:"_s, this));
    mmPreview = new QPlainTextEdit(this);
    mmPreview->setReadOnly(true);
    mmPreview->setMaximumHeight(90);
    main->addWidget(mmPreview);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    btnOk->setEnabled(m_canEdit);

    m_loading = true;
    sePartCount->setValue(std::max<int>(1, int(m_format.parts.size())));
    selectText(cbxSeparator, m_format.separator);
    edOther->setText(m_format.other);
    m_loading = false;
    showTabs();
    loadPart(0);

    connect(sePartCount, &QSpinBox::valueChanged, this, [this](int n) { runGuarded([this, n] { partCountChanged(n); }); });
    connect(cbxSeparator, &QComboBox::currentIndexChanged, this, [this] { separatorChanged(); });
    connect(edOther, &QLineEdit::textChanged, this, [this] { separatorChanged(); });
    // Nothing has to be stored on leaving a tab: each edit reached m_format as it was made.
    connect(tabParts, &QTabBar::currentChanged, this, [this](int i) { loadPart(i); });
    for (QComboBox *c : {cbxContent, cbxWidthStyle, cbxPadSide, cbxPadChar})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { storePart(); });
    for (QLineEdit *e : {edOtherText, edPrefix, edSuffix})
        connect(e, &QLineEdit::textChanged, this, [this] { storePart(); });
    connect(seWidth, &QSpinBox::valueChanged, this, [this] { storePart(); });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmBankAgentFormat::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // the parts of every tab count, not only the one the controls show; a
    // login that cannot store has nothing to be asked about
    const BankFormat loaded = m_format;
    (new CloseQuestion(this, btnOk, btnCancel))->tellChangesBy([this, loaded] {
        // Compares contents, so an edit that has been taken back to the loaded value does not
        // count as a change.
        return m_canEdit && m_format != loaded;
    });
    updateEnabled();
    updatePreview();
    ApplyUserIme(this);
}

// Brings the tabs into line with the number of parts in m_format, so the list has to be resized
// before the call.
void TFrmBankAgentFormat::showTabs()
{
    for (int i = 0; i < BankFormat::kMaxParts; ++i)
        if (tabParts->isTabVisible(i) != (i < m_format.parts.size()))
            tabParts->setTabVisible(i, i < m_format.parts.size());
    // The tabs just shown need their place now, not when the dialog is
    // opened again: a bar that showed no tab was laid out 0 high, and the
    // bar does not always lay its tabs out again after several changes.
    tabParts->updateGeometry();
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    // Sets the mode it already has. The value does not change; the call is made so that the bar
    // lays out its tabs again.
    tabParts->setElideMode(tabParts->elideMode());
}

void TFrmBankAgentFormat::loadPart(int index)
{
    // Each setter below can emit a change signal, and storePart writes all fields at once. Without
    // the flag, moving from a part with prefix A to one with prefix B would store A in the new
    // part as soon as its content was selected.
    m_loading = true;
    // An index outside the parts, such as the -1 of a bar without a current tab, shows the values
    // of a new part.
    const BankPart p = index >= 0 && index < m_format.parts.size() ? m_format.parts.at(index) : BankPart();
    selectText(cbxContent, p.content);
    edOtherText->setText(p.otherText);
    edPrefix->setText(p.prefix);
    edSuffix->setText(p.suffix);
    selectText(cbxWidthStyle, p.widthStyle);
    // Brings a stored width into the range of the control, so 0 shows as 1. m_format keeps the
    // stored number until the part is next edited.
    seWidth->setValue(std::clamp(p.width, 1, int(BankFormat::kMaxWidth)));
    selectText(cbxPadSide, p.padSide);
    selectText(cbxPadChar, p.padChar);
    m_loading = false;
    // Needed here because the signals that would have led to it were ignored during loading.
    updateEnabled();
}

// Copies all the controls into the current part, whichever of them changed. Texts are trimmed on
// the way, so a prefix typed as "AB " is kept as "AB" and one of blanks only as empty, while the
// field goes on showing what was typed.
void TFrmBankAgentFormat::storePart()
{
    const int index = tabParts->currentIndex();
    if (m_loading || index < 0 || index >= m_format.parts.size())
        return;
    BankPart &p = m_format.parts[index];
    p.content = cbxContent->currentText().trimmed();
    p.otherText = edOtherText->text().trimmed();
    p.prefix = edPrefix->text().trimmed();
    p.suffix = edSuffix->text().trimmed();
    p.widthStyle = cbxWidthStyle->currentText().trimmed();
    p.width = seWidth->value();
    p.padSide = cbxPadSide->currentText().trimmed();
    p.padChar = cbxPadChar->currentText().trimmed();
    updateEnabled();
    updatePreview();
}

// Cuts or extends m_format at once, though the stored format stays as it is until the save. Going
// from 5 parts to 3 and back to 5 leaves the fourth and fifth as new parts.
void TFrmBankAgentFormat::partCountChanged(int count)
{
    if (m_loading)
        return;
    // parts added start empty; parts taken away go only on 确定
    m_format.parts.resize(std::clamp(count, 1, int(BankFormat::kMaxParts)));
    showTabs();
    // With the fifth tab open and the count cut to 3, index 4 has no part any more, so the first
    // tab is taken.
    if (tabParts->currentIndex() >= m_format.parts.size())
        tabParts->setCurrentIndex(0);
    // Called even when the tab has not changed, since the part behind it may be new.
    loadPart(tabParts->currentIndex());
    updatePreview();
}

void TFrmBankAgentFormat::separatorChanged()
{
    if (m_loading)
        return;
    m_format.separator = cbxSeparator->currentText();
    // Kept whichever separator is chosen, so switching away from 其他 and back does not lose the
    // text.
    m_format.other = edOther->text().trimmed();
    updateEnabled();
    updatePreview();
}

// Reads the controls rather than m_format and only greys the fields out; a disabled field keeps
// its text, and that text stays in the format.
void TFrmBankAgentFormat::updateEnabled()
{
    edOther->setEnabled(cbxSeparator->currentText() == BankSeparator::Other);
    edOtherText->setEnabled(cbxContent->currentText() == BankContent::Other);
}

// For each sample person, one value per part is worked out first, in the order of the parts, and
// then joined into a line. BuildBankLine gets both lists, so their order and length have to agree.
// The values follow the edited format, not the stored one.
QStringList TFrmBankAgentFormat::previewLines() const
{
    QStringList lines;
    for (const BankPersonValues &person : samplePersons()) {
        QStringList values;
        for (const BankPart &p : m_format.parts)
            values << BankPartValue(p, person, AccountCode);
        lines << BuildBankLine(m_format.parts, values, m_format.separatorText());
    }
    return lines;
}

void TFrmBankAgentFormat::updatePreview()
{
    mmPreview->setPlainText(previewLines().join(u'\n'));
}

// A refusal or a database error leaves the dialog open with the edits intact, so the clerk can
// correct the format and try again; accept is reached only after a successful save.
void TFrmBankAgentFormat::OkClick()
{
    if (!m_canEdit)
        return;
    try {
        BankFormatStore(DMSYS->ADOConnection1, AccountCode).save(m_format);
    } catch (const BankFileRefused &r) {
        Msg::error(r.message);
        return;
    } catch (const DbError &e) {
        Msg::error(u"执行该操作发生错误!\n"_s + e.reason());
        return;
    }
    accept();
}

// Returns nothing, so the caller is not told whether the format was saved or dropped.
void ShowBankAgentFormat(const QString &bank, bool canEdit, QWidget *parent)
{
    TFrmBankAgentFormat dialog(bank, canEdit, parent);
    dialog.exec();
}
