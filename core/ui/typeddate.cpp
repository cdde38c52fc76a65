#include "core/ui/typeddate.h"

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

class TypedDateFilter : public QObject {
public:
    TypedDateFilter(QDateTimeEdit *edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        QLineEdit *line = m_edit->findChild<QLineEdit *>();
        if (!line || typed.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QString text = line->text();
        if (typed.at(0).isDigit() && m_edit->sectionCount() > 0) {
            if (line->hasSelectedText() && line->selectedText() == text) {
                // typing over everything starts in the first part
                m_edit->setSelectedSection(m_edit->sectionAt(0));
            } else if (!line->hasSelectedText()) {
                // at the start of a part the digits type over it, rather
                // than being refused as one digit too many
                const int at = line->cursorPosition();
                if (at == 0 || (at <= text.size() && isSeparator(text.at(at - 1))))
                    m_edit->setSelectedSection(m_edit->currentSection());
            }
            return false;
        }
        if (isSeparator(typed.at(0))) {
            const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            if (at > 0 && at <= text.size() && isSeparator(text.at(at - 1)))
                return true;  // already at the start of the next part
        }
        return false;
    }

private:
    QDateTimeEdit *m_edit;
};

}  // namespace

void TakeTypedDates(QDateTimeEdit *edit)
{
    if (edit)
        edit->installEventFilter(new TypedDateFilter(edit));
}
