#include "core/ui/typeddate.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace {

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.' || c == u':' || c == u' ';
}

bool holdsDate(const QDateTimeEdit *edit)
{
    return (edit->displayedSections() & QDateTimeEdit::DateSections_Mask) != 0;
}

// Before the box takes a typed character: where typing goes. True when the
// character is used up here (a separator at the start of a part).
bool passedOver(QDateTimeEdit *edit, QLineEdit *line, QChar typed)
{
    const QString text = line->text();
    if (typed.isDigit() && edit->sectionCount() > 0) {
        if (line->hasSelectedText() && line->selectedText() == text) {
            // typing over everything starts in the first part
            edit->setSelectedSection(edit->sectionAt(0));
        } else if (!line->hasSelectedText()) {
            // at the start of a part the digits type over it, rather
            // than being refused as one digit too many
            const int at = line->cursorPosition();
            if (at == 0 || (at <= text.size() && isSeparator(text.at(at - 1))))
                edit->setSelectedSection(edit->currentSection());
        }
        return false;
    }
    if (isSeparator(typed)) {
        const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        if (at > 0 && at <= text.size() && isSeparator(text.at(at - 1)))
            return true;  // already at the start of the next part
    }
    return false;
}

// A part of the date as the box shows it (-1 when it holds no number); the
// stored date's where the box has no such part.
int partOf(const QDateTimeEdit *edit, QDateTimeEdit::Section section, int stored)
{
    if (!(edit->displayedSections() & section))
        return stored;
    bool ok = false;
    const int n = edit->sectionText(section).trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The value a box held when the clerk entered it: a refused date puts it back.
const char *const kHeldOnEntry = "dateHeldOnEntry";

void showWrongDate(QDateTimeEdit *edit)
{
    Msg::error(QString::fromUtf8(kWrongDateMessage));
    const QVariant held = edit->property(kHeldOnEntry);
    edit->setDateTime(held.isValid() ? held.toDateTime() : edit->dateTime());
    edit->selectAll();
}

// When the clerk leaves the box: false when its text was refused.
bool settle(QDateTimeEdit *edit, QLineEdit *line)
{
    QString text = line->text();
    int pos = line->cursorPosition();
    if (static_cast<const QAbstractSpinBox *>(edit)->validate(text, pos) == QValidator::Acceptable)
        return true;
    const QDate stored = edit->date();
    const QDate typed(partOf(edit, QDateTimeEdit::YearSection, stored.year()),
                      partOf(edit, QDateTimeEdit::MonthSection, stored.month()),
                      partOf(edit, QDateTimeEdit::DaySection, stored.day()));
    if (typed.isValid() && typed >= edit->minimumDate() && typed <= edit->maximumDate()) {
        edit->setDate(typed);
        return true;
    }
    showWrongDate(edit);
    return false;
}

class TypedDatesFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (m_passing || (type != QEvent::KeyPress && type != QEvent::FocusOut && type != QEvent::FocusIn))
            return false;
        auto *edit = qobject_cast<QDateTimeEdit *>(watched);
        if (!edit || !holdsDate(edit) || !edit->isEnabled() || edit->isReadOnly())
            return false;
        QLineEdit *line = edit->findChild<QLineEdit *>();
        if (!line)
            return false;
        if (type == QEvent::FocusIn) {
            edit->setProperty(kHeldOnEntry, edit->dateTime());
            return false;
        }
        if (type == QEvent::FocusOut) {
            settle(edit, line);
            return false;
        }
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return !settle(edit, line);
        const QString typed = key->text();
        if (typed.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (passedOver(edit, line, typed.at(0)))
            return true;
        if (!typed.at(0).isDigit())
            return false;
        // the box takes the digit here, to see what it made of it: nothing
        // at all, or a part that does not end in it (29 in a February
        // became 28)
        const QString before = line->text();
        // a blank box (its special text) starts a date of its own
        const bool blank = !edit->specialValueText().isEmpty() && before == edit->specialValueText();
        const QDateTimeEdit::Section part = blank ? QDateTimeEdit::NoSection : edit->currentSection();
        const int cursor = line->cursorPosition();
        const QString selected = line->selectedText();
        m_passing = true;
        try {
            QCoreApplication::sendEvent(edit, event);
        } catch (...) {
            m_passing = false;
            throw;
        }
        m_passing = false;
        const bool untouched =
            line->text() == before && line->cursorPosition() == cursor && line->selectedText() == selected;
        const bool madeOther = part != QDateTimeEdit::NoSection && !edit->sectionText(part).endsWith(typed);
        if (untouched || madeOther)
            showWrongDate(edit);
        return true;
    }

private:
    bool m_passing = false;
};

}  // namespace

void TakeTypedDatesEverywhere(QCoreApplication *app)
{
    const QString name = QStringLiteral("typedDates");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new TypedDatesFilter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}
