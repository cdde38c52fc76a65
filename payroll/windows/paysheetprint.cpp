/*
 * Collects from an open pay sheet what its print setup needs. Rights, period and column titles are
 * copied at once, whereas the rows and the numeric test are functions that read the sheet when
 * they are called.
 */
#include "payroll/windows/paysheetprint.h"

#include "core/fieldkind.h"
#include "core/loginstate.h"
#include "payroll/windows/frmpay.h"

#include <QPointer>

PayPrintSheet PayPrintSheetOf(TFrmPay &sheet)
{
    PayPrintSheet s;
    s.accountCode = sheet.accountCode();
    s.payAccount = sheet.chosenPayAccount().trimmed();
    s.canPrint = sheet.rights().print;
    s.canExport = sheet.rights().exportRows;
    s.canEdit = sheet.rights().edit;
    s.resigned = sheet.showsResigned();
    s.accountYear = AccountYear;
    s.accountMonth = AccountMonth;
    for (const GridColumn &c : sheet.PersonRows->columns())
        s.columnTitles << c.title.trimmed();
    // The QPointer turns null when the sheet is destroyed. The functions below then answer false
    // or an empty row source instead of reaching into a dead window.
    QPointer<TFrmPay> self(&sheet);
    s.isNumeric = [self](const QString &field) {
        if (!self)
            return false;
        const int f = self->PersonRows->fieldIndex(field);
        // An unknown field has a negative index and counts as not numeric.
        return f >= 0 && isNumericKind(self->PersonRows->fieldKind(f));
    };
    s.rows = [self]() -> std::shared_ptr<const Report::DataSource> {
        auto rows = std::make_shared<Report::TableSource>(self ? self->PersonRows->fieldNames() : QStringList(),
                                                         QList<QVariantList>());
        if (self && self->PersonRows->isOpen())
            self->PersonRows->forEachRow([&rows](int, const QVariantList &values) {
                rows->addRow(values);
                return true;
            });
        return rows;
    };
    return s;
}

void ShowSheetPrintSetup(PayPrint::Mode mode, TFrmPay &sheet)
{
    if (!sheet.rights().print)
        return;
    // A pending edit is posted before the sheet is read, so the printed rows can include it.
    sheet.postPendingEdit();
    ShowPrintSetup(mode, PayPrintSheetOf(sheet), &sheet);
}
