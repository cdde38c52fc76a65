#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The text layer of the PDF files the reports write. Qt's PDF writer maps
// each glyph it embeds back to text through the font's character map and
// takes the lowest character that shows that glyph. The CJK fonts draw many
// ideographs with the glyph of a radical (工 with that of ⼯ U+2F2F, 车 with
// ⻋ U+2ECB) and the space with that of the tab, so text copied or searched
// in the PDF came out as radicals. These functions mend the maps.
namespace Report::PdfText {

// Characters that share their glyph with the character the reports print,
// in the fonts the reports use: each CJK radical and each ideograph of
// extension A whose glyph is that of a unified ideograph, the em space that
// looks like the ideographic space, and the tab for the space.
const QHash<char32_t, char32_t> &lookAlikes();

// The PDF with every glyph-to-text map (ToUnicode) that names a look-alike
// rewritten to name the character it stands for, appended as an incremental
// update; the bytes unchanged when no map needs it or the file is not laid
// out as Qt writes it.
QByteArray mended(const QByteArray &pdf, const QHash<char32_t, char32_t> &lookAlikes);

}  // namespace Report::PdfText
