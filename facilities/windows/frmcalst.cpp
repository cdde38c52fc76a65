/*
 * Charges the picked persons for meals over a date range at a price per day. The constructor fills
 * in a default range and price, and run checks the inputs in turn before handing them to
 * CanteenCharges. Progress comes back through a callback, and a refusal is shown with the dialog
 * left open.
 */
#include "facilities/windows/frmcalst.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/dberror.h"
#include "facilities/canteen.h"
#include "facilities/windows/chargedialogs.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QDateEdit *dateEdit(QWidget *parent, const QDate &day)
{
    auto *e = new QDateEdit(day, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

}  // namespace

TFrmCalSt::TFrmCalSt(QWidget *parent, const QDate &today)
    : ChargeScopeDialog(QStringLiteral("FrmCalSt"), kCalStCaption, kCalStCaption, Need::Edit, parent)
{
    Database &db = DMSYS->ADOConnection1;
    // The server's clock stands in when no valid day is passed, so a wrong workstation date
    // doesn't shift the default range.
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

    layOut(dates, price, true);
}

void TFrmCalSt::run(const WindowRights &)
{
    // Equal dates pass and give a range of one day.
    if (dtFrom->date() > dtTo->date()) {
        Msg::error(QStringLiteral("到日期不能小於从日期!"));
        dtTo->setFocus();
        return;
    }
    const auto price = Decimal::parse(edtPrice->text().trimmed());
    // Text that doesn't parse and negative amounts are refused; a price of 0 is accepted.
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
        // The price and dates go in as checked above. The callback captures total by value and
        // gets the index and number of the person being worked on.
        CanteenCharges(DMSYS->ADOConnection1, AccountCode)
            .run(persons, dtFrom->date(), dtTo->date(), *price, [this, total](int index, const QString &empNo) {
                ShowPersonProgress(lblPerson, pbPerson, empNo, index, total);
            });
    } catch (const CanteenRefused &e) {
        Msg::error(e.message);
        return;
    }
    // Reached only when the run neither was refused nor threw.
    finishRun();
}

void OpenCalSt()
{
    // Opening depends on the enable right, while the constructor asks for Need::Edit for the run
    // itself.
    OpenChargeScopeDialog<TFrmCalSt>(LoadWindowRights(kCalStCaption).enable);
}
