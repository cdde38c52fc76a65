/*
 * Edits one contract in a modal dialog: a new one, a renewal or a correction. EditPersonContract
 * gets the starting row, either a fresh one or the stored contract, and the dialog keeps it in
 * m_row. On OK, row() lays the widgets' values over a copy of m_row, and BitBtn1Click adds or
 * changes depending on whether m_row has an id. OK closes the dialog only after a successful save,
 * so an accepted dialog means saved.
 */
#include "personnel/windows/frmpersoncon_ad.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/runchange.h"
#include "core/ui/unsavedchanges.h"
#include "personnel/recordrefused.h"
#include "personnel/windows/nullabledateedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Any mode but "Append", in whatever letter case, is a correction: contractId then names the row
// and issue is not used. saved starts false and only an accepted dialog sets it.
bool EditPersonContract(const QString &mode, const QString &caption, qint64 issue, int renewal, QWidget *parent,
                        qint64 contractId)
{
    bool saved = false;
    runGuarded([&] {
        Contracts::Store store(DMSYS->ADOConnection1, AccountCode);
        Contracts::Contract row;
        if (mode.toUpper() == QStringLiteral("APPEND")) {
            row = store.newContract(issue, renewal, DMSYS->serverNow().date());
        } else {
            // The contract is read from the store just before editing; if it is no longer there, a
            // message is shown and no dialog opens.
            const std::optional<Contracts::Contract> c = store.contract(contractId);
            if (!c) {
                Msg::error(QStringLiteral("没有记录可操作!"));
                return;
            }
            row = *c;
        }
        TFrmPersonCon_ad dlg(row, renewal, parent);
        dlg.setWindowTitle(caption);
        saved = dlg.exec() == QDialog::Accepted;
    });
    return saved;
}

TFrmPersonCon_ad::TFrmPersonCon_ad(const Contracts::Contract &row, int renewal, QWidget *parent)
    : QDialog(parent), m_row(row), m_renewal(renewal)
{
    setObjectName(QStringLiteral("FrmPersonCon_ad"));
    setWindowTitle(QStringLiteral("合同维护"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    DBComboBox2 = new QComboBox(this);
    DBComboBox2->addItems(Contracts::contractStyles());
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->addItems(Contracts::contractYears());
    DBEdit27 = new QLineEdit(row.contNo, this);
    DBEdit27->setMaxLength(30);
    edtFrom = new NullableDateEdit(this);
    edtFrom->setValue(row.contFrom);
    edtTo = new NullableDateEdit(this);
    edtTo->setValue(row.contTo);
    edtContDate = new QLineEdit(row.contDate, this);
    // Display only: row() does not read this box, so contDate passes through from m_row.
    edtContDate->setEnabled(false);
    form->addRow(QStringLiteral("签订日期"), edtContDate);
    form->addRow(QStringLiteral("合同类型"), DBComboBox2);
    form->addRow(QStringLiteral("合同编号"), DBEdit27);
    form->addRow(QStringLiteral("合同年限"), DBComboBox1);
    form->addRow(QStringLiteral("开始日期"), edtFrom);
    form->addRow(QStringLiteral("终止日期"), edtTo);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    // findText gives -1 for a term not in the list, which leaves the box blank instead of on a
    // wrong entry.
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(row.contYear));
    // a renewal or a correction goes on under the contract's number and type
    const bool own = renewal == 0;
    DBComboBox2->setEnabled(own);
    DBEdit27->setEnabled(own);
    // An empty type selects the first entry for renewal 0 and nothing otherwise, where the box is
    // locked anyway. A type that is set is looked up by its text.
    DBComboBox2->setCurrentIndex(row.contStyle.isEmpty() ? (own ? 0 : -1) : DBComboBox2->findText(row.contStyle));

    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonCon_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

// With m_renewal 2, say, type and number stay those of m_row, whatever the locked boxes show. The
// copy also carries the fields that have no widget, such as the id. A date box without a date
// gives an invalid QDate.
Contracts::Contract TFrmPersonCon_ad::row() const
{
    Contracts::Contract c = m_row;
    if (m_renewal == 0) {
        c.contStyle = DBComboBox2->currentText();
        c.contNo = DBEdit27->text().trimmed();
    }
    c.contYear = DBComboBox1->currentText();
    c.contFrom = edtFrom->value().toDate();
    c.contTo = edtTo->value().toDate();
    return c;
}

void TFrmPersonCon_ad::BitBtn1Click()
{
    // refused or failed: the editor stays open with what the clerk chose
    const bool saved = RunRefusableChange<RecordRefused>(
        [this] {
            Contracts::Store store(DMSYS->ADOConnection1, AccountCode);
            // Id 0 marks a contract not stored yet. A change passes the loaded row beside the
            // edited one, and m_row itself stays as loaded, so a second try after a refusal starts
            // from the same base.
            m_saved = m_row.id == 0 ? store.add(row()) : store.change(m_row, row());
        },
        Contracts::kSaveFailed);
    if (saved)
        accept();
}

void TFrmPersonCon_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
