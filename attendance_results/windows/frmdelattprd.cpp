/*
 * Deletes the daily results of picked persons over a range of days after a question that names the
 * counts. PickedEmpNos stays empty until 选择人员... has been used, and 确定 takes the persons from
 * there alone. 确定 checks the right, the persons and the range in that order, then counts, asks and
 * deletes. A failed check leaves the dialog open for another try, while a no to the question
 * closes it as rejected.
 */
#include "attendance_results/windows/frmdelattprd.h"

#include "attendance_results/dailyapproval.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDelAttPrd::TFrmDelAttPrd(const QString &accountCode, MayWrite mayWrite, QWidget *parent)
    : QDialog(parent), picker(PickPersons), m_accountCode(accountCode), m_mayWrite(std::move(mayWrite))
{
    setWindowTitle(QStringLiteral("删除指定范围的考勤记录"));
    dtFrom = new QDateEdit(QDate::currentDate(), this);
    dtTo = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *d : {dtFrom, dtTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日期 从:"), this));
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("到"), this));
    dates->addWidget(dtTo);

    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *keys = new QHBoxLayout;
    keys->addWidget(btnSelect);
    keys->addStretch();
    keys->addWidget(btnOk);
    keys->addWidget(btnCancel);

    auto *all = new QVBoxLayout(this);
    all->addLayout(dates);
    all->addLayout(keys);

    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmDelAttPrd::btnSelectClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmDelAttPrd::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDelAttPrd::btnSelectClick()
{
    // Each pick replaces the one before it, so a picker that returns nobody empties the list and
    // 确定 refuses.
    if (picker)
        PickedEmpNos = picker();
}

void TFrmDelAttPrd::btnOkClick()
{
    if (m_mayWrite && !m_mayWrite())
        return;
    DailyApproval store(DMSYS->ADOConnection1, m_accountCode);
    const QDate from = dtFrom->date(), to = dtTo->date();
    if (PickedEmpNos.isEmpty()) {
        Msg::error(DailyApprovals::kNoPersons);
        return;
    }
    // Equal dates pass, which allows a single day.
    if (from > to) {
        Msg::error(DailyApprovals::kRangeRefused);
        dtTo->setFocus();
        return;
    }
    const DailyApproval::RangeCount count = store.countRange(PickedEmpNos, from, to);
    // The count covers approved rows too: with 12 rows of which 3 are approved, the question gives
    // 12 and adds that 3 are not deleted.
    QString question = QStringLiteral("确定要删除该指定范围的记录吗?\n共 %1 条记录").arg(count.rows);
    if (count.approved > 0)
        question += QStringLiteral("，其中已核准的 %1 条不删除").arg(count.approved);
    if (!Msg::confirm(question)) {
        reject();
        return;
    }
    try {
        // The number kept is the one the deletion returns, as rows can change between the count
        // and the answer.
        m_deleted = store.deleteRange(PickedEmpNos, from, to);
    } catch (const DailyRefused &e) {
        Msg::error(e.message);
        return;
    }
    accept();
}

bool ShowDelAttPrd(const QString &accountCode, const TFrmDelAttPrd::MayWrite &mayWrite)
{
    TFrmDelAttPrd dialog(accountCode, mayWrite, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
