#include "attendance_results/windows/frmexlongot.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmExLongOt::TFrmExLongOt(const QString &accountCode, const ExtraLongOtStore::PersonDay &person, MayWrite mayWrite,
                           QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_person(person), m_mayWrite(std::move(mayWrite))
{
    setWindowTitle(QStringLiteral("超长加班"));
    lblPerson = new QLabel(QStringLiteral("工号: ") + person.empNo + QStringLiteral("    姓名: ") + person.empName, this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);
    edtDate = new QLineEdit(person.day.toString(QStringLiteral("yyyy-MM-dd")), this);
    edtDate->setReadOnly(true);
    edtHours = new QLineEdit(this);
    runGuarded([this] {
        edtHours->setText(ExtraLongOtStore(DMSYS->ADOConnection1, m_accountCode)
                              .hours(m_person.empNo, m_person.day)
                              .toString(2));
    });
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("日期:"), this), 0, 0);
    form->addWidget(edtDate, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("加班小时:"), this), 1, 0);
    form->addWidget(edtHours, 1, 1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnOk);
    keys->addWidget(btnCancel);
    auto *all = new QVBoxLayout(this);
    all->addWidget(lblPerson);
    all->addLayout(form);
    all->addLayout(keys);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmExLongOt::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmExLongOt::btnOkClick()
{
    if (m_mayWrite && !m_mayWrite())
        return;
    int kept = 0;
    try {
        kept = ExtraLongOtStore(DMSYS->ADOConnection1, m_accountCode).save(m_person, edtHours->text(), UseFuzzyShift);
    } catch (const ExtraLongOtRefused &e) {
        Msg::error(e.message);
        edtHours->setFocus();
        return;
    }
    accept();
    ChangedDays::TellApprovedKept(kept);
}
