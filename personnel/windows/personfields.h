#pragma once

#include "core/ui/windowparts.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The person editor's controls, each bound to one person column (lower-case
// name): shows the column's value and gives back what the user made of it.
// A control counts as edited once its value changed other than through
// show(); only edited controls are read back, so the columns nobody touched
// keep their stored value exactly (null stays null, "" stays "").
class PersonFieldBinder : public QObject {
    Q_OBJECT
public:
    // Text, Integer, Number: QLineEdit; Date: NullableDateEdit; YesNo ("是"/"否")
    // and Bit (1/0): QCheckBox; List: QComboBox, the item's data or else its
    // text is the value.
    enum class Kind { Text, Integer, Number, Date, YesNo, Bit, List };

    explicit PersonFieldBinder(QObject *parent = nullptr) : QObject(parent) {}

    void bind(const QString &column, QWidget *control, Kind kind);
    // Forgets the column's control (the caller frees the widget).
    void unbind(const QString &column);
    bool has(const QString &column) const { return m_bindings.contains(column.toLower()); }
    QWidget *control(const QString &column) const;
    Kind kind(const QString &column) const;
    QStringList columns() const { return m_bindings.keys(); }
    // The column whose control is w or holds w; empty when none.
    QString columnOf(const QWidget *w) const;

    // Shows the row's values in every control; none counts as edited after.
    void show(const QVariantMap &row);
    void show(const QString &column, const QVariant &value);
    // What the control holds now, in the form the column keeps.
    QVariant value(const QString &column) const;
    bool isEdited(const QString &column) const;
    // The values of the edited controls into the row.
    void readEdited(QVariantMap &row) const;

signals:
    // A control's value changed other than through show().
    void edited(const QString &column);

private:
    struct Binding {
        QWidget *control = nullptr;
        Kind kind = Kind::Text;
        bool edited = false;
    };
    void showValue(Binding &b, const QVariant &value);
    void markEdited(const QString &column);

    QHash<QString, Binding> m_bindings;
    bool m_showing = false;
};
