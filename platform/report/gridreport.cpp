/*
 * Turns a grid's columns, rows and options into a report definition: bands filled with positioned
 * items. gridReportMetrics() first derives the distances in mm, and the builder places heads, rows
 * and sums from that one set, which keeps their columns in line. The heads go into the page
 * header, or into the group header when grouping; buildHeads() only adds items, so the band's
 * height is set elsewhere. addPageNumberToSubtitle() works on the finished definition and must get
 * the same input, since it finds the subtitle by its text.
 */
#include "platform/report/gridreport.h"
#include "platform/report/reportfonts.h"

#include <algorithm>

namespace Report {

// Names compare without regard to case, and a column's kind wins over the same name in the fields
// list.
ColumnKind GridView::kindOf(const QString &field) const
{
    for (const GridViewColumn &c : columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.kind;
    for (const GridViewField &f : fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return f.kind;
    return ColumnKind::Text;
}

bool GridView::hasField(const QString &field) const
{
    for (const GridViewColumn &c : columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    for (const GridViewField &f : fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Case counts here, unlike in the field lookups; of two columns with the same title the first
// wins.
QString GridView::fieldOfTitle(const QString &title) const
{
    for (const GridViewColumn &c : columns)
        if (c.title.trimmed() == title.trimmed())
            return c.field;
    return QString();
}

namespace {

// One column with a "~" or a group name is enough to give the whole head block two rows.
bool hasTwoRowHeads(const QList<GridReportColumn> &cols)
{
    for (const GridReportColumn &c : cols)
        if (c.headTitle.contains(u'~') || !c.groupName.isEmpty())
            return true;
    return false;
}

// Uses the same test as addSums(), so a total label is printed just when at least one sum goes
// with it.
bool anySum(const QList<GridReportColumn> &cols)
{
    for (const GridReportColumn &c : cols)
        if (c.sum && c.kind == ColumnKind::Numeric)
            return true;
    return false;
}

}  // namespace

GridReportMetrics gridReportMetrics(const GridReportInput &input)
{
    const GridReportOptions &o = input.options;
    GridReportMetrics m;
    m.X = o.colShiftXMm + kRuleMm;
    m.Y = o.rowShiftYMm + kRuleMm;
    m.U = Fonts::heightMm(o.headFont);
    m.Hd = Fonts::heightMm(o.fieldFont);
    m.Dg = m.U;
    m.sumHeight = m.Hd;
    m.twoRowHeads = hasTwoRowHeads(input.columns);

    double l = m.X;
    // n columns give n + 1 lefts, so the list is never empty. Each step is the width, a space on
    // both sides and one rule: with X 0.265 a 15 mm column moves the left from 0.265 to 16.06.
    m.headLefts << l;
    for (const GridReportColumn &c : input.columns) {
        m.rowLefts << l + kRuleMm;
        l += c.widthMm + 2 * m.X + kRuleMm;
        m.headLefts << l;
    }

    const bool hasTitle = !o.title.trimmed().isEmpty();
    const bool hasSubtitle = !o.subtitle.trimmed().isEmpty();
    m.titleHeight = hasTitle ? Fonts::heightMm(o.titleFont) : 0;
    // With neither title nor subtitle the heads start right at the head gap.
    m.subtitleTop = (hasTitle || hasSubtitle) ? m.titleHeight + o.titleGapMm : 0;
    m.subtitleHeight = hasSubtitle ? Fonts::heightMm(o.subtitleFont) : 0;
    // Counts from the top of the band that holds the heads: below the caption in the group header,
    // else below title and subtitle in the page header, where it equals the height buildHeader()
    // sets.
    m.headTop = o.needGroup ? 2 * o.groupShiftYMm + m.Dg : m.subtitleTop + m.subtitleHeight + o.headGapMm;
    m.blockHeight = m.twoRowHeads ? 4 * m.Y + 2 * m.U : 2 * m.Y + m.U;
    m.rowHeight = 2 * m.Y + m.Hd - kRuleMm / 2;
    return m;
}

namespace {

class GridReportBuilder {
public:
    explicit GridReportBuilder(const GridReportInput &in) : m_in(in), m_o(in.options), m_m(gridReportMetrics(in)) {}

    GridReport build()
    {
        GridReport r;
        Definition &d = r.definition;
        d.page = m_o.page;
        d.macros = m_o.macros;
        // Must come before the heads: it assigns the page header's height, to which the ungrouped
        // branch then adds the block.
        buildHeader(d);
        if (m_o.needGroup) {
            Group g;
            g.field = m_o.groupField;
            g.newPage = true;
            g.reprintHeaderOnNewPage = true;
            buildGroupHeader(g.header);
            buildHeads(g.header.items);
            buildGroupFooter(g.footer);
            d.groups << g;
        } else {
            buildHeads(d.pageHeader.items);
            d.pageHeader.heightMm += m_m.blockHeight;
        }
        buildDetail(d.detail);
        buildSummary(d.summary);
        buildFooter(d.pageFooter);
        r.rows = m_in.rows;
        // Sorting by the group field puts rows of equal value together; null rows stay null.
        if (m_o.needGroup && m_in.rows)
            r.rows = std::make_shared<OrderedSource>(m_in.rows, m_o.groupField);
        return r;
    }

private:
    double widthOf(int i) const { return m_in.columns.at(i).widthMm; }
    double L(int i) const { return m_m.headLefts.at(i); }
    double D(int i) const { return m_m.rowLefts.at(i); }
    int count() const { return int(m_in.columns.size()); }
    bool isNumeric(int i) const { return m_in.columns.at(i).kind == ColumnKind::Numeric; }

    void buildHeader(Definition &d)
    {
        const double width = m_o.page.printableWidthMm();
        Band &h = d.pageHeader;
        if (m_m.titleHeight > 0) {
            Item t = Item::label(QRectF(0, 0, width, m_m.titleHeight), m_o.title.trimmed(), m_o.titleFont, Qt::AlignHCenter);
            t.expandMacros = true;
            h.items << t;
        }
        if (m_m.subtitleHeight > 0) {
            // The trimmed text matters: addPageNumberToSubtitle() looks for exactly this string.
            Item t = Item::label(QRectF(0, m_m.subtitleTop, width, m_m.subtitleHeight), m_o.subtitle.trimmed(),
                                 m_o.subtitleFont, Qt::AlignHCenter);
            t.expandMacros = true;
            h.items << t;
        }
        h.heightMm = m_m.subtitleTop + m_m.subtitleHeight + m_o.headGapMm;
    }

    void buildGroupHeader(Band &b)
    {
        const double gy = m_o.groupShiftYMm;
        const double captionWidth = Fonts::widthMm(m_o.headFont, m_o.groupCaption);
        b.items << Item::label(QRectF(0, gy, captionWidth, m_m.Dg), m_o.groupCaption, m_o.headFont);
        // The value starts 2 mm after the caption and runs to the block's edge, but gets at least
        // 20 mm: a 60 mm block with a 15 mm caption leaves 43 mm, a 30 mm block still gives 20.
        b.items << Item::dataText(QRectF(captionWidth + 2, gy, std::max(20.0, L(count()) - captionWidth - 2), m_m.Hd),
                                  m_o.groupField, m_o.fieldFont);
        // Equals headTop plus the block, so the band ends where the heads end.
        b.heightMm = 2 * gy + m_m.Dg + m_m.blockHeight;
    }

    void buildHeads(QList<Item> &items)
    {
        const double X = m_m.X, Y = m_m.Y, U = m_m.U, T0 = m_m.headTop;
        const double blockWidth = L(count());
        items << Item::box(QRectF(0, T0, blockWidth, m_m.blockHeight), kRuleMm);
        // Indexes rather than pointers, since the list grows and may move its elements.
        int groupLabel = -1, groupRule = -1;
        for (int i = 0; i < count(); ++i) {
            const GridReportColumn &c = m_in.columns.at(i);
            const double w = widthOf(i);
            if (!c.groupName.isEmpty()) {
                // Only the column directly before counts: the same name after a gap starts a new
                // head. On a continuing column both indexes are therefore already set.
                const bool continues = i > 0 && m_in.columns.at(i - 1).groupName == c.groupName;
                if (!continues) {
                    groupLabel = int(items.size());
                    items << Item::label(QRectF(L(i), T0 + Y + kRuleMm, w, U), c.groupName, m_o.headFont, Qt::AlignHCenter);
                    groupRule = int(items.size());
                    items << Item::line(QRectF(L(i) - X, T0 + 2 * Y + U, w + 2 * X + kRuleMm, kRuleMm));
                } else {
                    // Each further column adds its width and side spaces: 15 mm and 20 mm columns
                    // with X 0.265 give a label of 35.53 mm.
                    items[groupLabel].mm.setWidth(items[groupLabel].mm.width() + w + 2 * X);
                    items[groupRule].mm.setWidth(items[groupRule].mm.width() + w + 2 * X);
                }
                // under the group's head the title has one row: its "~" goes
                items << Item::label(QRectF(L(i), T0 + 3 * Y + U, w, U), QString(c.headTitle).remove(u'~'), m_o.headFont,
                                     Qt::AlignHCenter);
            } else if (m_m.twoRowHeads && c.headTitle.contains(u'~')) {
                // The first "~" splits, so "Unit~price" prints "Unit" above "price"; a later one
                // stays in the second line.
                const qsizetype cut = c.headTitle.indexOf(u'~');
                const double top = T0 + 2 * Y + kRuleMm;
                items << Item::label(QRectF(L(i), top, w, U), c.headTitle.left(cut), m_o.headFont, Qt::AlignHCenter);
                items << Item::label(QRectF(L(i), top + U + kRuleMm, w, U), c.headTitle.mid(cut + 1), m_o.headFont, Qt::AlignHCenter);
            } else if (m_m.twoRowHeads) {
                // Half a head's height lower than a first line would be, which puts a one-line
                // title midway in the two-row block.
                items << Item::label(QRectF(L(i), T0 + kRuleMm + U / 2 + 2 * Y, w, U), c.headTitle, m_o.headFont, Qt::AlignHCenter);
            } else {
                const double top = T0 + Y + (m_o.needGroup ? kRuleMm : 0);
                items << Item::label(QRectF(L(i), top, w, U), c.headTitle, m_o.headFont, Qt::AlignHCenter);
            }
            // This is X to the left of the next column's head text, and the same position as the
            // row separators in buildDetail().
            const double lineLeft = L(i) + w + X + kRuleMm;
            const bool sharedWithNext = !c.groupName.isEmpty() && i + 1 < count() && m_in.columns.at(i + 1).groupName == c.groupName;
            // Inside a group the separator starts at the rule under the group's head, so it does
            // not cut through that head, and ends at the block's bottom.
            if (sharedWithNext)
                items << Item::line(QRectF(lineLeft, T0 + U + 2 * Y, kRuleMm, 2 * Y + U));
            else
                items << Item::line(QRectF(lineLeft, T0, kRuleMm, m_m.blockHeight));
        }
    }

    void buildDetail(Band &b)
    {
        const double X = m_m.X, Y = m_m.Y, Hd = m_m.Hd;
        for (int i = 0; i < count(); ++i) {
            const GridReportColumn &c = m_in.columns.at(i);
            const double w = widthOf(i);
            if (c.kind == ColumnKind::Boolean) {
                // A square as high as the row text, centred in the column: with a width of 15 and
                // Hd 4 it starts 5.5 mm in.
                b.items << Item::checkBox(QRectF(D(i) + (w - Hd) / 2, Y, Hd, Hd), c.field);
            } else {
                Item t = Item::dataText(QRectF(D(i), Y, w, Hd), c.field, m_o.fieldFont,
                                        isNumeric(i) ? Qt::AlignRight : Qt::AlignLeft);
                t.blankZero = m_o.blankZero;
                b.items << t;
            }
            if (i + 1 < count())
                b.items << Item::line(QRectF(D(i) + w + X, 0, kRuleMm, 2 * Y + Hd));
        }
        b.items << Item::box(QRectF(0, 0, L(count()), 2 * Y + Hd), kRuleMm);
        // consecutive rows overlap by half a rule, so their borders meet
        b.heightMm = m_m.rowHeight;
    }

    // Each sum takes the left and width its column has in the detail band, so totals stand under
    // their figures.
    void addSums(Band &b, double top)
    {
        for (int i = 0; i < count(); ++i) {
            if (!m_in.columns.at(i).sum || !isNumeric(i))
                continue;
            Item s = Item::sum(QRectF(D(i), top, widthOf(i), m_m.sumHeight), m_in.columns.at(i).field, m_o.fieldFont);
            s.blankZero = m_o.blankZero;
            b.items << s;
        }
    }

    void buildGroupFooter(Band &b)
    {
        const double sy = m_o.summaryYMm;
        if (anySum(m_in.columns)) {
            b.items << Item::label(QRectF(m_m.X, sy, Fonts::widthMm(m_o.fieldFont, totalLabel(false)), m_m.Hd),
                                   totalLabel(false), m_o.fieldFont);
            addSums(b, sy);
        }
        // The space is kept even when no column is summed.
        b.heightMm = 2 * sy + m_m.sumHeight;
    }

    void buildSummary(Band &b)
    {
        const double sy = m_o.summaryYMm;
        const double H = m_m.Hd;
        // The record count takes the first line unless there are sums; then it goes 2 mm below
        // them. With sy 1 and H 4 it starts at 7 and the band is 11 high, against 1 and 5 without
        // sums.
        double countTop = sy;
        b.heightMm = sy + m_m.sumHeight;
        if (anySum(m_in.columns)) {
            b.items << Item::label(QRectF(m_m.X, sy, Fonts::widthMm(m_o.fieldFont, totalLabel(true)), H), totalLabel(true),
                                   m_o.fieldFont);
            addSums(b, sy);
            countTop = H + sy + 2;
        }
        const QString countCaption = QStringLiteral("共有记录数: ");
        const double captionWidth = Fonts::widthMm(m_o.fieldFont, countCaption);
        b.items << Item::label(QRectF(m_m.X, countTop, captionWidth, H), countCaption, m_o.fieldFont);
        b.items << Item::count(QRectF(captionWidth + m_m.X + 10, countTop, Fonts::widthMm(m_o.fieldFont, QStringLiteral("0000000")), H),
                               m_o.fieldFont, Qt::AlignRight);
        b.heightMm = std::max(b.heightMm, countTop + H);
    }

    static QString totalLabel(bool grand) { return grand ? QStringLiteral("总计 :") : QStringLiteral("合计 :"); }

    void buildFooter(Band &b)
    {
        if (m_o.footer.trimmed().isEmpty())
            return;
        const double h = Fonts::heightMm(m_o.footerFont);
        Item t = Item::label(QRectF(0, m_o.footerYMm, m_o.page.printableWidthMm(), h), m_o.footer.trimmed(), m_o.footerFont);
        t.expandMacros = true;
        b.items << t;
        b.heightMm = m_o.footerYMm + h;
    }

    // References into the caller's input, which must outlive the builder; the finished report
    // keeps no reference to it, only copies and the shared rows.
    const GridReportInput &m_in;
    const GridReportOptions &m_o;
    GridReportMetrics m_m;
};

}  // namespace

GridReport buildGridReport(const GridReportInput &input)
{
    return GridReportBuilder(input).build();
}

// Call it once per report: a second call finds the subtitle again and adds another page number.
void addPageNumberToSubtitle(GridReport &report, const GridReportInput &input)
{
    static const QString macro = QStringLiteral("[页号]");
    Definition &d = report.definition;
    const QString subtitle = input.options.subtitle.trimmed();
    if (subtitle.isEmpty())
        return;
    const double blockWidth = gridReportMetrics(input).headLefts.last();
    for (const Item &item : std::as_const(d.pageHeader.items)) {
        if (item.text != subtitle)
            continue;
        QRectF at = item.mm;
        // The subtitle spans the printable page; cutting the box to the block makes the
        // right-aligned number end with the last column.
        at.setWidth(std::min(at.width(), blockWidth));
        Item page = Item::label(at, QStringLiteral("页号: ") + macro, input.options.subtitleFont, Qt::AlignRight);
        page.expandMacros = true;
        d.pageHeader.items << page;
        // Needed, not just quicker: the append may move the items the loop walks over.
        break;
    }
    // Copied before d.macros is replaced, since the new expander calls it. It runs first and the
    // page number is filled in afterwards, as "2/5" on page 2 of 5, in whatever text passes
    // through the expander. Without own macros the text reaches that step unchanged.
    const MacroExpander own = d.macros;
    d.macros = [own](const QString &text, const PageInfo &page) {
        QString out = own ? own(text, page) : text;
        return out.replace(macro, QStringLiteral("%1/%2").arg(page.page).arg(page.pages));
    };
}

}  // namespace Report
