/*
 * Moves values between one person row and the editor's widgets, with a hash from lower-case column
 * name to widget, kind and edited flag. show() writes values into the widgets while m_showing is
 * set, which makes markEdited ignore the change signals this causes. A later change by the user
 * sets the flag and emits edited(). readEdited() then converts just the flagged widgets back
 * through value(), so bind() has to come before the first show().
 */
#include "personnel/windows/personfields.h"
#include "kernel/yesno.h"
#include "personnel/windows/nullabledateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {


// Null is false; otherwise the trimmed text must be the yes text, "1" or "true" in any case. So "
// TRUE " ticks the box, while "2" and an empty text leave it clear.
bool isTrue(const QVariant &v)
{
    if (v.isNull())
        return false;
    const QString s = v.toString().trimmed();
    return s == YesNo::yes() || s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void PersonFieldBinder::bind(const QString &column, QWidget *control, Kind kind)
{
    // The handlers below capture this lowered name, since markEdited looks it up without lowering
    // it again.
    const QString c = column.toLower();
    m_bindings.insert(c, Binding{control, kind, false});
    if (auto *e = qobject_cast<QLineEdit *>(control))
        connect(e, &QLineEdit::textChanged, this, [this, c] { markEdited(c); });
    else if (auto *d = qobject_cast<NullableDateEdit *>(control))
        connect(d, &NullableDateEdit::valueChanged, this, [this, c] { markEdited(c); });
    else if (auto *b = qobject_cast<QCheckBox *>(control))
        connect(b, &QCheckBox::toggled, this, [this, c] { markEdited(c); });
    else if (auto *cb = qobject_cast<QComboBox *>(control)) {
        // Typing in an editable box can change the text without changing the index, so such a box
        // needs the second connection as well.
        connect(cb, &QComboBox::currentIndexChanged, this, [this, c] { markEdited(c); });
        if (cb->isEditable())
            connect(cb, &QComboBox::editTextChanged, this, [this, c] { markEdited(c); });
    }
}

void PersonFieldBinder::unbind(const QString &column)
{
    const auto it = m_bindings.find(column.toLower());
    if (it == m_bindings.end())
        return;
    // Without this, a change in the old widget would still mark the column as edited after another
    // control was bound to it.
    disconnect(it->control, nullptr, this, nullptr);
    m_bindings.erase(it);
}

QWidget *PersonFieldBinder::control(const QString &column) const
{
    // An unknown column yields a default Binding, hence a null control here, Kind::Text from
    // kind() and false from isEdited().
    return m_bindings.value(column.toLower()).control;
}

PersonFieldBinder::Kind PersonFieldBinder::kind(const QString &column) const
{
    return m_bindings.value(column.toLower()).kind;
}

QString PersonFieldBinder::columnOf(const QWidget *w) const
{
    // Climbs from w through its parents and stops at the nearest bound control, so the line edit
    // inside an editable combo box leads to the combo box's column.
    for (; w; w = w->parentWidget())
        for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it)
            if (it->control == w)
                return it.key();
    return {};
}

void PersonFieldBinder::markEdited(const QString &column)
{
    // The widgets signal synchronously while show() sets them, so this flag is enough to tell
    // program changes from user changes.
    if (m_showing)
        return;
    auto it = m_bindings.find(column);
    if (it == m_bindings.end())
        return;
    it->edited = true;
    // Sent at every change, not just when the flag first turns true.
    emit edited(column);
}

void PersonFieldBinder::showValue(Binding &b, const QVariant &value)
{
    switch (b.kind) {
    case Kind::Text:
    case Kind::Integer:
    case Kind::Number:
        if (auto *e = qobject_cast<QLineEdit *>(b.control))
            e->setText(value.isNull() ? QString() : value.toString());
        break;
    case Kind::Date:
        if (auto *d = qobject_cast<NullableDateEdit *>(b.control))
            d->setValue(value);
        break;
    case Kind::YesNo:
    case Kind::Bit:
        if (auto *c = qobject_cast<QCheckBox *>(b.control))
            c->setChecked(isTrue(value));
        break;
    case Kind::List:
        if (auto *cb = qobject_cast<QComboBox *>(b.control)) {
            const QString s = value.isNull() ? QString() : value.toString().trimmed();
            // The item data is tried first and the item text second; a null or blank value gives
            // -1, which clears the selection.
            int i = s.isEmpty() ? -1 : cb->findData(s);
            if (i < 0 && !s.isEmpty())
                i = cb->findText(s);
            if (i < 0 && !s.isEmpty() && !cb->isEditable()) {
                // a stored value the list no longer offers is shown, not lost
                cb->addItem(s, s);
                i = cb->count() - 1;
            }
            cb->setCurrentIndex(i);
            // Must follow setCurrentIndex, which replaces the edit text itself. An unlisted "X"
            // has index -1 and would otherwise show as blank; value() reads this text back.
            if (cb->isEditable())
                cb->setEditText(s);
        }
        break;
    }
    b.edited = false;
}

// A bound column missing from the row is shown as null, so no value of the previous person stays
// on screen.
void PersonFieldBinder::show(const QVariantMap &row)
{
    m_showing = true;
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
        showValue(it.value(), row.value(it.key()));
    m_showing = false;
}

void PersonFieldBinder::show(const QString &column, const QVariant &value)
{
    auto it = m_bindings.find(column.toLower());
    if (it == m_bindings.end())
        return;
    m_showing = true;
    showValue(it.value(), value);
    m_showing = false;
}

QVariant PersonFieldBinder::value(const QString &column) const
{
    const Binding b = m_bindings.value(column.toLower());
    switch (b.kind) {
    case Kind::Text:
        if (auto *e = qobject_cast<QLineEdit *>(b.control))
            return e->text();
        break;
    case Kind::Integer:
    case Kind::Number:
        if (auto *e = qobject_cast<QLineEdit *>(b.control)) {
            const QString t = e->text().trimmed();
            // Blank input means null, and so does text that does not parse: "12a" in either
            // numeric kind, or "12.5" in an Integer field.
            if (t.isEmpty())
                return {};
            bool ok = false;
            if (b.kind == Kind::Integer) {
                const int n = t.toInt(&ok);
                return ok ? QVariant(n) : QVariant();
            }
            t.toDouble(&ok);
            // The typed text is returned instead of the double, so "12.50" keeps its digits and is
            // not rounded.
            return ok ? QVariant(t) : QVariant();
        }
        break;
    case Kind::Date:
        if (auto *d = qobject_cast<NullableDateEdit *>(b.control))
            return d->value();
        break;
    case Kind::YesNo:
        if (auto *c = qobject_cast<QCheckBox *>(b.control))
            return c->isChecked() ? YesNo::yes() : YesNo::no();
        break;
    case Kind::Bit:
        if (auto *c = qobject_cast<QCheckBox *>(b.control))
            return c->isChecked() ? 1 : 0;
        break;
    case Kind::List:
        if (auto *cb = qobject_cast<QComboBox *>(b.control)) {
            if (cb->isEditable()) {
                const QString t = cb->currentText().trimmed();
                return t.isEmpty() ? QVariant() : QVariant(t);
            }
            if (cb->currentIndex() < 0)
                return {};
            const QVariant data = cb->currentData();
            // An item added without data stands for itself by its text.
            return data.isValid() ? data : QVariant(cb->currentText());
        }
        break;
    }
    return {};
}

bool PersonFieldBinder::isEdited(const QString &column) const
{
    return m_bindings.value(column.toLower()).edited;
}

// Columns that were not edited are left as they are in row. An edited control that was emptied
// does overwrite its column: with "" for Kind::Text, with null for numbers and lists.
void PersonFieldBinder::readEdited(QVariantMap &row) const
{
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it)
        if (it->edited)
            row.insert(it.key(), value(it.key()));
}
