#pragma once

// The eight colour styles of the attendance windows: the current colours
// (`reccolor`) and the defaults (`reccolordef`), global tables with one row
// per style, keys compared without case. Colours are Windows colour values
// (0x00BBGGRR) with the name the colour box shows.

#include <QList>
#include <QString>
#include <array>
#include <optional>

class Database;

namespace RecColors {

constexpr int kStyleCount = 8;

struct StyleInfo {
    const char *key;      // rstyle
    const char *caption;  // the sample's caption
    bool hasBackground;   // LateCell and EarlyCell edit the font only
};
// In the order of At_SetupRecColor's parameters.
const std::array<StyleInfo, kStyleCount> &Styles();

struct StyleColor {
    QString fontName;
    int font = 0;
    QString backName;
    int back = 0xFFFFFF;
    bool operator==(const StyleColor &) const = default;
};
using ColorSet = std::array<StyleColor, kStyleCount>;

// One style from the current colours or the defaults; nullopt without a row.
std::optional<StyleColor> Load(Database &db, const QString &style, bool fromDefaults);
// All eight; a style without a row keeps the value given in `fallback`.
ColorSet LoadAll(Database &db, bool fromDefaults, const ColorSet &fallback = {});

// Stores the eight styles through At_SetupRecColor into the current colours,
// or with asDefaults into the defaults (the current colours stay).
void Save(Database &db, const ColorSet &colors, bool asDefaults);

}  // namespace RecColors
