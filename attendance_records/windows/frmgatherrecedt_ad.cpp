/*
 * Edits one punch in a modal dialog, either a new one or a stored row. m_issue decides which: 0
 * means adding, anything else names the row that loadRow() reads while the dialog is being made.
 * btnOkClick() collects the controls into a PunchEdit and leaves the checks to
 * PunchStore::savePunch. ShowGatherRecEditor() has to look at rowFound() before showing the
 * dialog, because the constructor only records that the row is gone.
 */
#include "attendance_records/windows/frmgatherrecedt_ad.h"

#include "core/basecodes.h"
#include "core/changeddays.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmGatherRecEdt_ad::TFrmGatherRecEdt_ad(const PunchPerson &person, qint64 issue, const QDate &day,
                                         const QString &caption, const QString &mode, QWidget *parent)
    : PunchEditor(caption.isEmpty() ? kDefaultTitle : caption, parent), m_person(person)
{
    setObjectName(QStringLiteral("FrmGatherRecEdt_ad"));
    // Append mode drops any issue passed in, because appending() tests m_issue for 0 and
    // btnOkClick() saves under the same number.
    m_issue = mode.compare(QStringLiteral("APPEND"), Qt::CaseInsensitive) == 0 ? 0 : issue;
    build();
    lblPerson->setText(QStringLiteral("工号: ") + m_person[0].trimmed() + QStringLiteral("    姓名: ")
                       + m_person[1].trimmed());
    // These defaults go in before loadRow(), so a stored row overwrites them; in append mode they
    // are what the user sees first.
    edtatt_date->setDate(day.isValid() ? day : QDate::currentDate());
    cbxcalqk->setChecked(true);
    if (!appending())
        runGuarded([this] { loadRow(); });
    ApplyUserIme(this);
}

void TFrmGatherRecEdt_ad::build()
{
    auto *main = new QVBoxLayout(this);
    lblPerson = new QLabel(this);
    main->addWidget(lblPerson);

    GroupBox1 = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *form = new QFormLayout(GroupBox1);
    edtatt_date = new QDateEdit(GroupBox1);
    edtatt_date->setCalendarPopup(true);
    edtatt_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtatt_time = new QLineEdit(GroupBox1);
    edtatt_time->setInputMask(QStringLiteral("##:##"));
    edtatt_time->setMaximumWidth(70);
    cbxreason = new QComboBox(GroupBox1);
    cbxreason->setEditable(true);  // a stored reason outside the list still shows
    cbxreason->setMinimumWidth(160);
    edtitem_no = new QSpinBox(GroupBox1);
    edtitem_no->setRange(0, 10000);
    edtitem_no->setSingleStep(1);
    cbxcalqk = new QCheckBox(QStringLiteral("计签卡次数"), GroupBox1);
    form->addRow(QStringLiteral("刷卡日期:"), edtatt_date);
    form->addRow(QStringLiteral("刷卡时间:"), edtatt_time);
    form->addRow(QStringLiteral("签卡原因:"), cbxreason);
    form->addRow(QStringLiteral("流水号:"), edtitem_no);
    form->addRow(QString(), cbxcalqk);
    main->addWidget(GroupBox1);

    main->addLayout(okCancelRow());

    // the time is the first control
    chainTabOrder({edtatt_time, edtatt_date, cbxreason, edtitem_no, cbxcalqk, btnOk, btnCancel});

    runGuarded([this] {
        // When the code table is not found the list stays empty, and the editable box still takes
        // a typed reason.
        if (const BaseCodeTable *reasons = BaseCodes::find(QStringLiteral("qkcode"))) {
            for (const BaseCodeRow &row : BaseCodes::load(*reasons))
                cbxreason->addItem(row.name.trimmed());
        }
        // Adding the first item to a combo box selects it, so without this a new punch would start
        // with the first reason of the list. loadRow() runs after build() and its text is not
        // cleared.
        cbxreason->setCurrentIndex(-1);
    });
}

// Copies the stored punch into the controls. A missing row sets m_found to false and leaves the
// defaults in place.
void TFrmGatherRecEdt_ad::loadRow()
{
    const std::optional<PunchStore::StoredPunch> row = AccountPunchStore().read(m_issue);
    m_found = row.has_value();
    if (!m_found)
        return;
    // A row without a valid day keeps the date the constructor set.
    if (row->day.isValid())
        edtatt_date->setDate(row->day);
    edtatt_time->setText(row->time);
    cbxreason->setEditText(row->reason);
    edtitem_no->setValue(row->itemNo);
    cbxcalqk->setChecked(row->counts);
}

// The colon belongs to the mask, so it is removed from a copy just to see whether anything was
// typed: ":" gives "", while "8:3" comes back as it is, colon included.
QString TFrmGatherRecEdt_ad::timeText() const
{
    const QString typed = edtatt_time->text().trimmed();
    QString digits = typed;
    return digits.remove(u':').trimmed().isEmpty() ? QString() : typed;
}

void TFrmGatherRecEdt_ad::btnOkClick()
{
    PunchStore::PunchEdit edit;
    edit.issue = m_issue;
    edit.empNo = m_person[0].trimmed();
    edit.day = edtatt_date->date();
    edit.time = timeText();
    edit.reason = cbxreason->currentText().trimmed();
    edit.itemNo = edtitem_no->value();
    edit.counts = cbxcalqk->isChecked();
    PunchStore s = AccountPunchStore();
    // the date window is the date's fault, everything else the time's
    const auto focusRefused = [this](const PunchRefused &refused) {
        (refused.message.contains(QStringLiteral("日期")) ? static_cast<QWidget *>(edtatt_date)
                                                          : static_cast<QWidget *>(edtatt_time))
            ->setFocus();
    };
    // The refusal's wording steers the focus: a message containing 日期 goes to the date, any other
    // to the time, so rewording those messages in the store can move the focus. m_saved is set
    // only when savePunch returns, and a refusal skips accept().
    if (!storePunches([&] { m_saved = s.savePunch(edit, UseFuzzyShift); }, focusRefused))
        return;
    ChangedDays::TellApprovedKept(s.approvedKept());
    accept();
}

void TFrmGatherRecEdt_ad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The cursor goes to the first mask position so that typing starts at the first hour digit,
    // also when a stored time is already shown.
    edtatt_time->setFocus();
    edtatt_time->setCursorPosition(0);
}

bool ShowGatherRecEditor(const PunchPerson &person, qint64 issue, const QDate &day, const QString &caption,
                         const QString &mode, QWidget *parent)
{
    // Declared outside the guarded block and false from the start, so a vanished row, a cancel or
    // an early end all report that nothing was saved.
    bool saved = false;
    runGuarded([&] {
        TFrmGatherRecEdt_ad editor(person, issue, day, caption, mode, parent);
        if (!editor.appending() && !editor.rowFound()) {
            Msg::error(QStringLiteral("该刷卡记录已被其他用户删除!"));
            return;
        }
        saved = editor.exec() == QDialog::Accepted;
    });
    return saved;
}
