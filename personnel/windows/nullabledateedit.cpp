/*
 * Keeps "no date" inside a QDateEdit by reserving its minimum date, 1899-12-31, as the empty
 * state. setValue and clear write that date, isNull and value test for it, and the key and mouse
 * handlers make editing of an empty field begin at today.
 */
#include "personnel/windows/nullabledateedit.h"
#include "database/dialect.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The lowest date stands for "no date"; the editor shows it as a blank.
const QDate kNoDate(1899, 12, 31);

}  // namespace

NullableDateEdit::NullableDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date; an empty text would switch that off, hence
    // the single space.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
    connect(this, &QDateEdit::dateChanged, this, &NullableDateEdit::valueChanged);
}

bool NullableDateEdit::isNull() const
{
    return date() == kNoDate;
}

QVariant NullableDateEdit::value() const
{
    return isNull() ? QVariant() : QVariant(date());
}

void NullableDateEdit::setValue(const QVariant &value)
{
    // Whatever gives no valid date, or one on or before 1899-12-31, becomes the empty state;
    // 1900-01-01 is the earliest date kept.
    const QDate d = Dialect::dateFromDb(value);
    setDate(d.isValid() && d > kNoDate ? d : kNoDate);
}

void NullableDateEdit::clear()
{
    setDate(kNoDate);
}

void NullableDateEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        if (isNull() || lineEdit()->selectedText() == lineEdit()->text()) {
            clear();
            return;
        }
    }
    if (isNull()) {
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        if (digit || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            setDate(QDate::currentDate());
            if (!digit)
                return;  // today is the first step
            // The digit goes on to QDateEdit and starts the year; month and day stay today's until
            // typed over.
            setSelectedSection(QDateTimeEdit::YearSection);
        }
    }
    QDateEdit::keyPressEvent(event);
}

void NullableDateEdit::mousePressEvent(QMouseEvent *event)
{
    const bool wasNull = isNull();
    QDateEdit::mousePressEvent(event);
    // the calendar of an empty editor opens on this month, not on the blank date
    if (wasNull && calendarWidget() && calendarWidget()->isVisible())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
}
