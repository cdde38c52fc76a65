/*
 * Edits a single tax bracket and hands it back only when its amounts are numbers.
 * ShowIncomeTaxEdit copies the caller's bracket into the dialog, runs it modally and copies the
 * result back on acceptance, so a cancelled edit changes nothing for the caller. OkClick parses
 * the fields into a local copy and replaces m_bracket only after its checks pass. How the brackets
 * fit together is checked by TFrmIncomeTax when it closes.
 */
#include "payroll/windows/frmincometax_ad.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *amountEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(24);
    return e;
}

// An amount typed in a field; nothing for a text that is no number.
std::optional<Decimal> amountOf(const QLineEdit *e)
{
    return Decimal::parse(e->text().trimmed());
}

}  // namespace

// The mode decides only whether rate and quick deduction start blank. Number and start come from
// the caller's bracket in either mode: after a bracket ending at 5000, a new one opens with 5000
// as its start.
TFrmIncomeTax_ad::TFrmIncomeTax_ad(const QString &mode, const QString &caption, const TaxBracket &bracket,
                                   QWidget *parent)
    : QDialog(parent), m_bracket(bracket)
{
    setWindowTitle(caption);
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtItemNo = new QLineEdit(this);
    // For display only: OkClick does not read this field.
    edtItemNo->setReadOnly(true);
    edtItemNo->setFocusPolicy(Qt::NoFocus);
    edtFrom = amountEdit(this);
    edtTo = amountEdit(this);
    edtRatio = amountEdit(this);
    edtSukou = amountEdit(this);
    form->addRow(QStringLiteral("序号:"), edtItemNo);
    form->addRow(QStringLiteral("起始额:"), edtFrom);
    form->addRow(QStringLiteral("结束额:"), edtTo);
    form->addRow(QStringLiteral("税率%:"), edtRatio);
    form->addRow(QStringLiteral("速算扣除数:"), edtSukou);
    main->addLayout(form);

    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    edtItemNo->setText(QString::number(m_bracket.itemNo));
    // a new bracket starts empty but for its start
    const bool append = mode.compare(QLatin1String("APPEND"), Qt::CaseInsensitive) == 0;
    edtFrom->setText(m_bracket.from.toString());
    edtTo->setText(m_bracket.to ? m_bracket.to->toString() : QString());
    edtRatio->setText(append ? QString() : m_bracket.ratio.toString());
    edtSukou->setText(append ? QString() : m_bracket.sukou.toString());

    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { OkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

// Puts the cursor in the first field that can be typed in.
void TFrmIncomeTax_ad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtFrom->setFocus();
}

void TFrmIncomeTax_ad::OkClick()
{
    // Starting from m_bracket carries the item number over.
    TaxBracket b = m_bracket;
    // every amount but the open end must be a number
    for (QLineEdit *e : {edtFrom, edtRatio, edtSukou}) {
        if (!amountOf(e)) {
            Msg::error(QStringLiteral("请输入数值!"));
            e->setFocus();
            return;
        }
    }
    // A blank end is valid and is stored as nullopt, the open end; other text must parse.
    if (!edtTo->text().trimmed().isEmpty() && !amountOf(edtTo)) {
        Msg::error(QStringLiteral("请输入数值!"));
        edtTo->setFocus();
        return;
    }
    // These dereferences rely on the loop above having parsed the same fields.
    b.from = *amountOf(edtFrom);
    b.to = edtTo->text().trimmed().isEmpty() ? std::nullopt : amountOf(edtTo);
    b.ratio = *amountOf(edtRatio);
    b.sukou = *amountOf(edtSukou);
    m_bracket = b;
    accept();
}

// Enter taken by EnterToNextControl does not reach QDialog, which could press the default button
// with it.
void TFrmIncomeTax_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// The bracket pointer is read before the dialog opens, so it must not be null.
bool ShowIncomeTaxEdit(const QString &mode, const QString &caption, TaxBracket *bracket, QWidget *parent)
{
    TFrmIncomeTax_ad editor(mode, caption, *bracket, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    *bracket = editor.bracket();
    return true;
}
