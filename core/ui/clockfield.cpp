#include "core/ui/clockfield.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

void UseClockMask(QLineEdit *edit, bool nextDay)
{
    if (!nextDay) {
        edit->setInputMask(QStringLiteral("99:99"));
        return;
    }
    // The mask's first place takes any letter (upper-cased); the validator,
    // which sees the masked text with its blanks, lets only "T" stay there.
    edit->setInputMask(QStringLiteral(">a99:99"));
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[T ][0-9 ]{2}:[0-9 ]{2}")), edit));
}
