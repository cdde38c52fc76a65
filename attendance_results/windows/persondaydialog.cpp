/*
 * Carries the common frame of the dialogs that write one person-day. A derived constructor makes
 * its fields and passes them to build, which creates the buttons and wires them; btnOkClick then
 * asks the write right and calls the derived write(). Until build has run, btnOk and btnCancel are
 * null.
 */
#include "attendance_results/windows/persondaydialog.h"

#include "core/changeddays.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PersonDayDialog::PersonDayDialog(const QString &title, const QString &accountCode, const QString &empNo,
                                 const QString &empName, MayWrite mayWrite, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_mayWrite(std::move(mayWrite))
{
    setWindowTitle(title);
    lblPerson = new QLabel(QStringLiteral("工号: ") + empNo + QStringLiteral("    姓名: ") + empName, this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);
}

void PersonDayDialog::build(const QList<QPair<QString, QWidget *>> &fields, QWidget *under)
{
    auto *form = new QGridLayout;
    int line = 0;
    for (const auto &[title, field] : fields) {
        form->addWidget(new QLabel(title, this), line, 0);
        form->addWidget(field, line++, 1);
    }
    // line already points past the last field here, so under gets a row of its own.
    if (under)
        form->addWidget(under, line, 1);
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
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &PersonDayDialog::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty m_mayWrite counts as permission. write() returning nothing keeps the dialog open with
// its input, while 0 is a success with no approved days left out and closes it like any other
// number.
void PersonDayDialog::btnOkClick()
{
    if (m_mayWrite && !m_mayWrite())
        return;
    const std::optional<int> kept = write();
    if (!kept)
        return;
    accept();
    ChangedDays::TellApprovedKept(*kept);
}
