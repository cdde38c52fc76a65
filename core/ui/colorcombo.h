#pragma once

// A colour drop-down: the standard and extended colours under plain names
// ("Red", "Money Green") and one custom entry that opens the colour dialog.
// Values are Windows colour numbers (0x00BBGGRR), as the database keeps them.

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QString>
#include <functional>

// 0x00BBGGRR <-> QColor; the top byte is ignored.
QColor ColorOfValue(int value);
int ValueOfColor(const QColor &color);

class ColorComboBox : public QComboBox {
    Q_OBJECT
public:
    struct NamedColor {
        const char *name;
        int value;
    };
    // The listed colours in their order: 16 standard, then 4 extended.
    static const QList<NamedColor> &namedColors();
    static QString customName();  // "Custom..."

    explicit ColorComboBox(QWidget *parent = nullptr);

    int colorValue() const;
    QColor color() const { return ColorOfValue(colorValue()); }
    // The name the box shows for its choice ("Custom..." for the custom entry).
    QString colorName() const { return currentText(); }
    bool isCustom() const { return currentIndex() == customIndex(); }
    int customIndex() const { return 0; }

    // Selects the first listed colour of this value, or else makes it the
    // custom colour. Emits colorChanged when the value changes.
    void setColorValue(int value);
    // Selects the entry of that name whatever its case; false (and nothing
    // changes) when there is none.
    bool selectName(const QString &name);

    // How the custom entry asks for a colour: the dialog by default; a test
    // may put its own. Returns an invalid colour when cancelled.
    using Picker = std::function<QColor(QWidget *parent, const QColor &initial)>;
    static void setPicker(Picker picker);

signals:
    void colorChanged(int value);

private:
    void setCustomValue(int value);
    void onActivated(int index);
    void onIndexChanged(int index);

    int m_lastValue = 0;
    int m_lastIndex = -1;
};
