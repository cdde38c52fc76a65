/*
 * Asks whether typed changes should be saved before an editor dialog closes or moves to another
 * record. CloseQuestion watches the dialog's events: showing it records the controls' values in a
 * FormSnapshot, and Esc, the close box and the cancel button compare against that record through
 * ask. The outcome of ask decides whether the action goes on, is stopped, or has already been
 * finished by a save. MayCloseWithChanges puts the same question for callers that track changes
 * themselves, and StoreOnOk wires a whole dialog.
 */
#include "core/ui/unsavedchanges.h"

#include "core/messages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

bool MayCloseWithChanges(bool changed, const std::function<bool()> &save)
{
    if (!changed)
        return true;
    switch (Msg::askToSave(kUnsavedChangesQuestion)) {
    case Msg::Answer::No:
        return true;
    case Msg::Answer::Yes: {
        // Starts as false, so a save that does not run to its end counts as not stored.
        bool saved = false;
        runGuarded([&] { saved = save(); });
        return saved;
    }
    default:
        return false;
    }
}

void StoreOnOk(QDialog *dialog, QAbstractButton *ok, QAbstractButton *cancel, std::function<bool()> store)
{
    QObject::connect(ok, &QAbstractButton::clicked, dialog, [dialog, store = std::move(store)] {
        runGuarded([&] {
            if (store())
                dialog->accept();
        });
    });
    // This connection must exist before the CloseQuestion is made: its constructor removes exactly
    // this one and puts the asking version in its place. Connected afterwards, cancel would also
    // close without a question.
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    new CloseQuestion(dialog, ok, cancel);
}

// Lists one entry per input control, such as "edtName:QLineEdit=abc". Controls that hold no input,
// plain push buttons among them, add nothing.
QStringList FormSnapshot::values(const QWidget *root)
{
    QStringList out;
    if (!root)
        return out;
    // the controls in the order they were made: the same window lists them
    // alike each time; a control made or removed since counts as a change
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        QString v;
        if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
            // a combo box's own edit is told by the combo box
            if (qobject_cast<const QComboBox *>(w->parentWidget()))
                continue;
            v = e->text();
        } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
            v = c->currentText();
        } else if (const auto *d = qobject_cast<const QDateTimeEdit *>(w)) {
            v = d->text();
        } else if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w)) {
            v = s->text();
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            if (!b->isCheckable())
                continue;
            v = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto *t = qobject_cast<const QTextEdit *>(w)) {
            v = t->toPlainText();
        } else if (const auto *p = qobject_cast<const QPlainTextEdit *>(w)) {
            v = p->toPlainText();
        } else if (const auto *table = qobject_cast<const QTableWidget *>(w)) {
            // Each cell is written with its position, so text moved to another cell counts as a
            // change. A checked cell at row 0, column 2 with text "abc" gives "0,2=abc2", the last
            // 2 being Qt::Checked.
            for (int r = 0; r < table->rowCount(); ++r)
                for (int col = 0; col < table->columnCount(); ++col)
                    if (const QTableWidgetItem *item = table->item(r, col))
                        v += QString::number(r) + u',' + QString::number(col) + u'=' + item->text()
                            + (item->flags() & Qt::ItemIsUserCheckable ? QString::number(int(item->checkState())) : QString())
                            + u'\n';
        } else {
            continue;
        }
        out << w->objectName() + u':' + QString::fromLatin1(w->metaObject()->className()) + u'=' + v;
    }
    return out;
}

void FormSnapshot::take(const QWidget *root)
{
    m_values = values(root);
}

bool FormSnapshot::differs(const QWidget *root) const
{
    return values(root) != m_values;
}

// Passes on an empty store function, which makes ask fall through to clicking the save button.
CloseQuestion::CloseQuestion(QDialog *dialog, QAbstractButton *save, QAbstractButton *cancel)
    : CloseQuestion(dialog, std::function<bool()>(), cancel)
{
    m_save = save;
}

CloseQuestion::CloseQuestion(QDialog *dialog, std::function<bool()> store, QAbstractButton *cancel)
    : QObject(dialog), m_dialog(dialog), m_store(std::move(store))
{
    // As a child of the dialog, this filter lives as long as the dialog does, and stored can find
    // it among the children.
    dialog->installEventFilter(this);
    if (cancel) {
        QObject::disconnect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
        connect(cancel, &QAbstractButton::clicked, this, [this] {
            // Rejects only on Go: after a stored save, ask has already closed the dialog as
            // accepted.
            if (ask(true) == Outcome::Go)
                m_dialog->reject();
        });
    }
}

// Once set, this function alone decides and the snapshot is not compared. It must stop reporting a
// change after a save, because rememberShown does not reset it.
void CloseQuestion::tellChangesBy(std::function<bool()> changed)
{
    m_changed = std::move(changed);
}

void CloseQuestion::rememberShown()
{
    m_shown.take(m_dialog);
    m_taken = true;
}

void CloseQuestion::stored(QDialog *dialog)
{
    if (!dialog)
        return;
    // The class has no Q_OBJECT macro, so qobject_cast cannot be used to find it.
    for (QObject *child : dialog->children())
        if (auto *question = dynamic_cast<CloseQuestion *>(child))
            question->rememberShown();
}

bool CloseQuestion::changed() const
{
    if (!m_taken)
        return false;
    return m_changed ? m_changed() : m_shown.differs(m_dialog);
}

// Go means nothing was changed or the changes are given up, Stored that they were saved, and Stay
// that the action must not go on.
CloseQuestion::Outcome CloseQuestion::ask(bool closing)
{
    if (!changed())
        return Outcome::Go;
    switch (Msg::askToSave(kUnsavedChangesQuestion)) {
    case Msg::Answer::No:
        return Outcome::Go;
    case Msg::Answer::Yes: {
        // a save that says why it could not, or throws, keeps the typing
        if (m_store) {
            bool stored = false;
            runGuarded([&] { stored = m_store(); });
            if (!stored)
                return Outcome::Stay;
            rememberShown();
        } else if (m_save) {
            // The click runs the button's slots at once but returns no result, so success is read
            // from the dialog: still visible and no longer changed. A disabled button does
            // nothing, the change remains, and the answer is Stay.
            m_save->click();
            // a save that closes the dialog has ended it: nothing to go on to
            if (!m_dialog->isVisible() || changed())
                return Outcome::Stay;
        } else {
            return Outcome::Stay;
        }
        // the dialog holds what is stored now: it closes as accepted
        if (closing && m_dialog->isVisible())
            m_dialog->accept();
        return Outcome::Stored;
    }
    default:
        return Outcome::Stay;
    }
}

bool CloseQuestion::mayClose()
{
    // Stored gives false here, since ask has then closed the dialog itself and the caller has
    // nothing left to close.
    return ask(true) == Outcome::Go;
}

bool CloseQuestion::mayLeave()
{
    // Stored counts as yes here: with closing false the dialog stays open for the next record.
    return ask(false) != Outcome::Stay;
}

std::function<void()> CloseQuestion::leaving(std::function<void()> show)
{
    // The returned function uses this object, so it must not be called after the dialog is gone.
    return [this, show = std::move(show)] {
        runGuarded([&] {
            if (!mayLeave())
                return;
            // The snapshot follows show, so that the new record's values become the ones to
            // compare with.
            show();
            rememberShown();
        });
    };
}

bool CloseQuestion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dialog)
        return false;
    switch (event->type()) {
    case QEvent::ShowToParent:
        // after the dialog's own show handling: the record is in the controls
        rememberShown();
        break;
    case QEvent::Close:
        // Only Go lets the close event through. After Stay the dialog remains, and after Stored it
        // is already closed, so the event is dropped in both cases.
        if (m_dialog->isVisible() && ask(true) != Outcome::Go) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Returning true keeps Esc from the dialog, whose own handling would reject it.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel) && m_dialog->isVisible()
            && ask(true) != Outcome::Go)
            return true;
        break;
    default:
        break;
    }
    return false;
}
