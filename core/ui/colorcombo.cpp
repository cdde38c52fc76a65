/*
 * Fills a combo box with the custom entry at index 0 and the listed colours after it, and keeps a
 * colour number on each under kValueRole. Choices made by the user arrive through Qt's signals,
 * choices made by code through setColorValue and selectName. Both end in onIndexChanged, which
 * remembers the choice and emits colorChanged only if the number differs from the last one. A
 * cancelled colour dialog goes back to that remembered choice.
 */
#include "core/ui/colorcombo.h"

#include <QColorDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kValueRole = Qt::UserRole + 1;

ColorComboBox::Picker &pickerSlot()
{
    static ColorComboBox::Picker picker;
    return picker;
}

QColor pickWithDialog(QWidget *parent, const QColor &initial)
{
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
}

QIcon swatch(int value)
{
    QPixmap pm(16, 12);
    pm.fill(ColorOfValue(value));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // The outline reaches one pixel past the rectangle's width and height, so 15 by 11 keeps the
    // right and bottom border inside the 16 by 12 pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

}  // namespace

QColor ColorOfValue(int value)
{
    // Red sits in the lowest byte: 0xF0CAA6 gives red 166, green 202, blue 240.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueOfColor(const QColor &color)
{
    const QColor c = color.toRgb();
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

const QList<ColorComboBox::NamedColor> &ColorComboBox::namedColors()
{
    static const QList<NamedColor> colors = {
        {"Black", 0x000000},   {"Maroon", 0x000080},      {"Green", 0x008000}, {"Olive", 0x008080},
        {"Navy", 0x800000},    {"Purple", 0x800080},      {"Teal", 0x808000},  {"Gray", 0x808080},
        {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},         {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
        {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF},     {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
        {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
    };
    return colors;
}

QString ColorComboBox::customName()
{
    return QStringLiteral("Custom...");
}

ColorComboBox::ColorComboBox(QWidget *parent) : QComboBox(parent)
{
    addItem(swatch(0), customName(), 0);
    setItemData(customIndex(), 0, kValueRole);
    for (const NamedColor &c : namedColors()) {
        addItem(swatch(c.value), QString::fromLatin1(c.name));
        setItemData(count() - 1, c.value, kValueRole);
    }
    // Selected before the signals are connected, so no handler runs while the box is built and the
    // two members are set by hand.
    setCurrentIndex(1);  // Black
    m_lastIndex = 1;
    m_lastValue = 0;
    connect(this, &QComboBox::activated, this, &ColorComboBox::onActivated);
    // A listed colour counts at once; the custom entry only once its colour
    // is known (activated asks for it, setColorValue brings it).
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index != customIndex())
            onIndexChanged(index);
    });
}

void ColorComboBox::setPicker(Picker picker)
{
    pickerSlot() = std::move(picker);
}

int ColorComboBox::colorValue() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex(), kValueRole).toInt();
}

void ColorComboBox::setCustomValue(int value)
{
    setItemData(customIndex(), value, kValueRole);
    setItemIcon(customIndex(), swatch(value));
}

void ColorComboBox::setColorValue(int value)
{
    // Without the mask 0x010000FF would miss Red, which is listed as 0x0000FF.
    value &= 0xFFFFFF;
    for (int i = 0; i < count(); ++i) {
        if (i != customIndex() && itemData(i, kValueRole).toInt() == value) {
            setCurrentIndex(i);
            onIndexChanged(i);
            return;
        }
    }
    setCustomValue(value);
    setCurrentIndex(customIndex());
    // The currentIndexChanged handler skips the custom entry, so this call is what reports a
    // custom colour, also when that entry was current already.
    onIndexChanged(customIndex());
}

bool ColorComboBox::selectName(const QString &name)
{
    // MatchFixedString compares whole texts without case, so " red " finds Red. "Custom..."
    // matches too and selects that entry with its stored colour, without asking for one.
    const int i = findText(name.trimmed(), Qt::MatchFixedString);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    onIndexChanged(i);
    return true;
}

// The user chose an entry: the custom one asks for its colour first, and
// a cancelled dialog puts the earlier choice back.
void ColorComboBox::onActivated(int index)
{
    if (index != customIndex()) {
        onIndexChanged(index);
        return;
    }
    const Picker &picker = pickerSlot();
    const QColor initial = ColorOfValue(m_lastValue);
    const QColor chosen = picker ? picker(this, initial) : pickWithDialog(this, initial);
    if (!chosen.isValid()) {
        setCurrentIndex(m_lastIndex);
        onIndexChanged(m_lastIndex);
        return;
    }
    setCustomValue(ValueOfColor(chosen));
    onIndexChanged(customIndex());
}

void ColorComboBox::onIndexChanged(int index)
{
    // Recorded even when the value stays the same, as when a custom 0x0000FF gives way to Red; a
    // later cancel needs the right index.
    m_lastIndex = index;
    const int value = colorValue();
    if (value == m_lastValue)
        return;
    m_lastValue = value;
    emit colorChanged(value);
}
