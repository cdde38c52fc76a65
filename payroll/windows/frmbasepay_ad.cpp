/*
 * Shows one person's data and photo and lets the pay type and basic pay be changed. The
 * constructor builds the fields and calls load(), which fills them and remembers both pay values
 * as first shown. btnOkClick() compares against those texts, writes both values in one store call
 * when either differs, and announces the table. The dialog ends as accepted with or without a
 * write, and the list that opened it then refreshes. The store is held by reference and must
 * outlive the dialog.
 */
#include "payroll/windows/frmbasepay_ad.h"

#include "core/dmsys.h"
#include "core/folderfile.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/runchange.h"
#include "core/ui/unsavedchanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/basepaystore.h"
#include "payroll/paychangestore.h"
#include "payroll/windows/frmbasepay.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QLineEdit *unfocusedReadOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A missing or unreadable date becomes empty text; 5 March 2020 becomes "2020-03-05".
QString dayText(const QVariant &v)
{
    const QDate d = Dialect::dateFromDb(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

TFrmBasePay_ad::TFrmBasePay_ad(Payroll::BasePayStore &store, qint64 issue, const QString &photoFolder,
                               QWidget *parent)
    : QDialog(parent), m_store(store), m_issue(issue)
{
    setWindowTitle(QStringLiteral("基本工资管理维护"));
    auto *main = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    auto *form = new QFormLayout;
    // The list holds the addresses of the member pointers, so the loop can set each member to a
    // new edit.
    for (QLineEdit **e : {&edtEmpNo, &edtEmpName, &edtSex, &edtEdu, &edtBirth, &edtInDate, &edtRzDate, &edtZw, &edtDept,
                          &edtGz})
        *e = unfocusedReadOnlyEdit(this);
    cbxPayType = new QComboBox(this);
    cbxPayType->addItems(Payroll::kPayTypes);
    // No type is chosen until load() selects the person's own, so the first choice is not mistaken
    // for a stored value.
    cbxPayType->setCurrentIndex(-1);
    edtSalary = new QLineEdit(this);
    edtSalary->setMaxLength(20);
    form->addRow(QStringLiteral("工号:"), edtEmpNo);
    form->addRow(QStringLiteral("姓名:"), edtEmpName);
    form->addRow(QStringLiteral("性别:"), edtSex);
    form->addRow(QStringLiteral("学历:"), edtEdu);
    form->addRow(QStringLiteral("出生日期:"), edtBirth);
    form->addRow(QStringLiteral("入厂日期:"), edtInDate);
    form->addRow(QStringLiteral("入职日期:"), edtRzDate);
    form->addRow(QStringLiteral("职务:"), edtZw);
    form->addRow(QStringLiteral("部门:"), edtDept);
    form->addRow(QStringLiteral("工种:"), edtGz);
    form->addRow(QStringLiteral("计薪方式:"), cbxPayType);
    form->addRow(QStringLiteral("基本工资:"), edtSalary);
    body->addLayout(form);
    imgPhoto = new QLabel(QStringLiteral("贴照片"), this);
    imgPhoto->setFixedSize(150, 180);
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setFrameShape(QFrame::Box);
    body->addWidget(imgPhoto, 0, Qt::AlignTop);
    main->addLayout(body);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    // The fields are filled before the buttons are connected and the CloseQuestion is attached.
    runGuarded([this, &photoFolder] { load(photoFolder); });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmBasePay_ad::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

// Reads the person's row into the fields. The values are taken by position, 0 for emp_no up to 12
// for photo, so a change to the select list must be carried through the numbers below.
void TFrmBasePay_ad::load(const QString &photoFolder)
{
    // A table name cannot be a bound parameter, so it is put into the text; the issue is bound.
    QSqlQuery q = DMSYS->ADOConnection1.query(
        QStringLiteral("select emp_no, emp_name, sex, edu, birth, in_date, rz_date, zw_name, deptment, gz_name, paytype, "
                       "salary, photo from %1 where issue=?")
            .arg(m_store.personTable()),
        {m_issue});
    // The person may have been deleted since the list was read. The throw leaves before any field
    // is filled.
    if (!nextRow(q))
        throw DbError(QStringLiteral("该员工已不存在"));
    edtEmpNo->setText(q.value(0).toString());
    edtEmpName->setText(q.value(1).toString());
    edtSex->setText(q.value(2).toString());
    edtEdu->setText(q.value(3).toString());
    edtBirth->setText(dayText(q.value(4)));
    edtInDate->setText(dayText(q.value(5)));
    edtRzDate->setText(dayText(q.value(6)));
    edtZw->setText(q.value(7).toString());
    edtDept->setText(q.value(8).toString());
    edtGz->setText(q.value(9).toString());
    // Trimmed, so that padding in the stored value does not count as a change when OK compares it
    // with the combo text.
    m_payType = q.value(10).toString().trimmed();
    SelectComboItem(cbxPayType, m_payType);
    const std::optional<Decimal> salary = Decimal::fromVariant(q.value(11));
    // The same text goes into the box and into m_salary, so an untouched amount compares equal:
    // 3500.5 is kept and shown as "3500.50". No amount gives empty text in both.
    m_salary = salary ? salary->toString(2) : QString();
    edtSalary->setText(m_salary);
    // no photo: no picture; a photo whose file is missing (or whose name is
    // not a plain file name): an empty picture
    const QVariant photo = q.value(12);
    imgPhoto->setVisible(!photo.isNull());
    const QString file = FolderFile::existing(photoFolder, photo);
    const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    // The label's fixed 150 x 180 is the limit and the proportions stay: a picture of 600 x 400
    // becomes 150 x 100. Without a picture, clear() also takes away the label's caption.
    if (!picture.isNull())
        imgPhoto->setPixmap(picture.scaled(imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgPhoto->clear();
}

void TFrmBasePay_ad::keyPressEvent(QKeyEvent *event)
{
    // Enter is tried as a step to the next control first; QDialog's own handling would press the
    // default button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFrmBasePay_ad::btnOkClick()
{
    // Nothing changed: close without a write or an announcement. The comparison is by text, so
    // "3500.5" typed over "3500.50" counts as a change and is written.
    if (cbxPayType->currentText() == m_payType && edtSalary->text().trimmed() == m_salary) {
        accept();
        return;
    }
    // the right is read again where the values are written
    if (!LoadWindowRights(kBasePayCaption).edit)
        return;
    // When the change does not go through, the dialog stays open with the entries, and nothing is
    // announced.
    if (!RunRefusableChange<Payroll::BasePayRefused>(
            [&] { m_store.setPay(m_issue, cbxPayType->currentText(), edtSalary->text()); }, kSaveFailedText))
        return;
    TableChanges::announce({m_store.personTable()});
    accept();
}
