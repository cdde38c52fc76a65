#include "facilities/windows/frmcalst.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/dberror.h"
#include "facilities/canteen.h"
#include "facilities/windows/chargedialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QDateEdit *dateEdit(QWidget *parent, const QDate &day)
{
    auto *e = new QDateEdit(day, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

}  // namespace

TFrmCalSt::TFrmCalSt(QWidget *parent, const QDate &today) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCalSt"));
    setWindowTitle(kCalStCaption);
    Database &db = DMSYS->ADOConnection1;
    const QDate day = today.isValid() ? today : DMSYS->serverNow().date();
    const auto [from, to] = CanteenCharges::defaultRange(AcctCode(AccountCode), AccountTermFrom, AccountTermTo, day);

    dtFrom = dateEdit(this, from);
    dtTo = dateEdit(this, to);
    QHBoxLayout *dates = DateRangeRow(QStringLiteral("统计日期:"), dtFrom, dtTo, this);

    Scope = new TPersonScopePanel(this);
    // the canteen has no list of its own: the scope is always typed here
    Scope->hideRangeChoice();
    Scope->loadDepartments();
    Scope->applyPersonContext();

    edtPrice = new QLineEdit(CanteenCharges(db, AccountCode).dayPrice().toString(2), this);
    auto *price = new QHBoxLayout;
    price->addWidget(new QLabel(QStringLiteral("每天伙食费:"), this));
    price->addWidget(edtPrice);
    price->addWidget(new QLabel(QStringLiteral("元"), this));
    price->addStretch();

    auto *all = new QVBoxLayout(this);
    all->addLayout(dates);
    all->addWidget(Scope);
    all->addLayout(price);
    all->addLayout(PersonProgressRow(this, lblPerson, pbPerson));
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));
    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmCalSt::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCalSt::btnOkClick()
{
    // read again here: the right may have been taken while the dialog was open
    if (!LoadWindowRights(kCalStCaption).edit) {
        Msg::error(kNoRightMessage);
        return;
    }
    if (dtFrom->date() > dtTo->date()) {
        Msg::error(QStringLiteral("到日期不能小於从日期!"));
        dtTo->setFocus();
        return;
    }
    const auto price = Decimal::parse(edtPrice->text().trimmed());
    if (!price || price->sign() < 0) {
        Msg::error(QStringLiteral("每天伙食费输入错误!"));
        edtPrice->setFocus();
        return;
    }
    const QStringList persons = Scope->persons();
    if (persons.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    const int total = int(persons.size());
    try {
        CanteenCharges(DMSYS->ADOConnection1, AccountCode)
            .run(persons, dtFrom->date(), dtTo->date(), *price, [this, total](int index, const QString &empNo) {
                ShowPersonProgress(lblPerson, pbPerson, empNo, index, total);
            });
    } catch (const CanteenRefused &e) {
        Msg::error(e.message);
        return;
    }
    pbPerson->setValue(pbPerson->maximum());
    // a hand-picked set is used up by its run
    Scope->clearChosenPersons();
    accept();
}

void TFrmCalSt::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void OpenCalSt()
{
    if (!LoadWindowRights(kCalStCaption).enable) {
        Msg::error(kNoRightMessage);
        return;
    }
    TFrmCalSt dialog(QApplication::activeWindow());
    dialog.exec();
}
