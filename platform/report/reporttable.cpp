/*
 * Turns freely placed report items into a grid of text cells. The left edges of the whole document
 * are merged into columns first, so every page shares them; then each page merges its own tops
 * into rows and puts each item into the nearest cell. One test picks the items for both steps,
 * leaving out lines, boxes, pictures and empty texts.
 */
#include "platform/report/reporttable.h"
#include "platform/report/decimalsum.h"

#include <algorithm>
#include <cmath>

namespace Report {

namespace {

// Positions closer than this are one row or one column.
constexpr double kSnapMm = 1.0;

bool isTextItem(const PlacedItem &p)
{
    switch (p.kind) {
    case ItemKind::Text:
    case ItemKind::Field:
    case ItemKind::Sum:
    case ItemKind::RecordCount:
        return !p.text.isEmpty();
    case ItemKind::CheckBox:
        return true;
    default:
        return false;
    }
}

QString cellText(const PlacedItem &p)
{
    if (p.kind == ItemKind::CheckBox)
        return p.checked ? QStringLiteral("√") : QString();
    return p.text;
}

// Sorted positions merged within the snap distance.
QList<double> snapped(QList<double> values)
{
    // Each value is compared with the last one kept, which needs sorted input. 10.0, 10.8 and 11.5
    // give 10.0 and 11.5: the second lies within 1 mm of the first, the third does not.
    std::sort(values.begin(), values.end());
    QList<double> out;
    for (double v : values)
        if (out.isEmpty() || v - out.last() > kSnapMm)
            out << v;
    return out;
}

int indexOf(const QList<double> &positions, double v)
{
    // Takes the nearest position, the earlier one on a tie. With 10.0 and 11.5 kept, 10.8 goes to
    // 11.5, though it was merged into 10.0.
    int best = 0;
    for (int i = 0; i < positions.size(); ++i)
        if (std::abs(positions.at(i) - v) < std::abs(positions.at(best) - v))
            best = i;
    return best;
}

// Sums and counts are numbers; a field is when its value is, or when it is a
// right-aligned decimal text (exact amounts arrive as text).
bool holdsNumber(const PlacedItem &p)
{
    if (p.kind == ItemKind::Sum || p.kind == ItemKind::RecordCount)
        return true;
    if (p.kind != ItemKind::Field)
        return false;
    if (isNumericValue(p.value))
        return true;
    // The sum serves only as a parser here: its add tells whether the text is a number.
    // Left-aligned digits, such as a code "00123", stay text.
    DecimalSum s;
    return (p.align & Qt::AlignRight) && p.value.typeId() == QMetaType::QString && s.add(p.value);
}

}  // namespace

TextTable tabulate(const Document &doc)
{
    TextTable t;
    QList<double> lefts;
    for (const Page &page : doc.pages)
        for (const PlacedItem &p : page.items)
            if (isTextItem(p))
                lefts << p.mm.left();
    t.columnLeftsMm = snapped(lefts);
    t.columnWidthsMm = QList<double>(t.columnLeftsMm.size(), 0.0);

    for (const Page &page : doc.pages) {
        QList<double> tops;
        for (const PlacedItem &p : page.items)
            if (isTextItem(p))
                tops << p.mm.top();
        const QList<double> rowTops = snapped(tops);
        TablePage tp;
        tp.rows = QList<TableRow>(rowTops.size());
        // Every row gets a cell for every column, so the indexes found below are always valid.
        for (TableRow &row : tp.rows)
            row.cells = QList<TableCell>(t.columnLeftsMm.size());
        for (const PlacedItem &p : page.items) {
            if (!isTextItem(p))
                continue;
            const int r = indexOf(rowTops, p.mm.top());
            const int c = indexOf(t.columnLeftsMm, p.mm.left());
            TableCell &cell = tp.rows[r].cells[c];
            const QString text = cellText(p);
            // Items that fall into one cell are joined by a space in page order, "No." and "17"
            // giving "No. 17"; alignment, position and width are those of the last one.
            cell.text = cell.text.isEmpty() ? text : cell.text + u' ' + text;
            cell.align = p.kind == ItemKind::CheckBox ? Qt::AlignHCenter : (p.align & Qt::AlignHorizontal_Mask);
            cell.leftMm = p.mm.left();
            cell.widthMm = p.mm.width();
            // A value that prints as nothing leaves no number behind.
            if (!p.text.isEmpty() && holdsNumber(p))
                cell.number = p.value;
            // A column is as wide as its widest item on any page.
            t.columnWidthsMm[c] = std::max(t.columnWidthsMm[c], p.mm.width());
        }
        // rows whose texts are all empty (checkboxes unticked) still count
        t.pages << tp;
    }
    return t;
}

}  // namespace Report
