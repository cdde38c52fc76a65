/*
 * Edits the extra-long overtime hours of one person on one day: the constructor shows the stored
 * hours, and write saves the text typed over them.
 */
#include "attendance_results/windows/frmexlongot.h"

#include "core/dmsys.h"
#include "core/loginstate.h"

#include <QLineEdit>

TFrmExLongOt::TFrmExLongOt(const QString &accountCode, const ExtraLongOtStore::PersonDay &person, MayWrite mayWrite,
                           QWidget *parent)
    : PersonDayDialog(QStringLiteral("超长加班"), accountCode, person.empNo, person.empName, std::move(mayWrite),
                      parent),
      m_person(person)
{
    // Only for display: write saves with the day in m_person and never reads this field back.
    edtDate = new QLineEdit(person.day.toString(QStringLiteral("yyyy-MM-dd")), this);
    edtDate->setReadOnly(true);
    edtHours = new QLineEdit(this);
    runGuarded([this] {
        edtHours->setText(ExtraLongOtStore(DMSYS->ADOConnection1, this->accountCode())
                              .hours(m_person.empNo, m_person.day)
                              .toString(2));
    });
    build({{QStringLiteral("日期:"), edtDate}, {QStringLiteral("加班小时:"), edtHours}});
}

std::optional<int> TFrmExLongOt::write()
{
    return refusable<ExtraLongOtRefused>(edtHours, [this] {
        // The hours go to the store as typed text, so checking them is left to save, whose refusal
        // is tied to the hours field.
        return ExtraLongOtStore(DMSYS->ADOConnection1, accountCode()).save(m_person, edtHours->text(), UseFuzzyShift);
    });
}
