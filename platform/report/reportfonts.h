#pragma once

#include "platform/report/reportmodel.h"

#include <QFont>

namespace Report {

// Fonts as reports name them (宋体, 黑体 ...) mapped onto installed fonts that
// hold Chinese characters, and text sizes in millimetres.
namespace Fonts {

inline constexpr const char *kSerif = "Noto Serif CJK SC";
inline constexpr const char *kSans = "Noto Sans CJK SC";

// The installed family that prints a named family.
QString installedFamily(const QString &family);
QFont font(const FontSpec &fontSpec);
// Line height of the font, mm.
double heightMm(const FontSpec &fontSpec);
// Width of a text in the font, mm.
double widthMm(const FontSpec &fontSpec, const QString &text);

}  // namespace Fonts
}  // namespace Report
