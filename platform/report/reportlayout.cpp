/*
 * Turns a report definition and its rows into pages of placed items. Paginator walks the rows
 * once: where a group value changes it closes the open groups, opens the new ones, and then places
 * the detail band. place decides whether a band needs a new page, and put adds it at the current
 * height m_y and moves m_y down. Page macros are filled in last, because the number of pages is
 * not known before.
 */
#include "platform/report/reportlayout.h"
#include "platform/report/decimalsum.h"

namespace Report {

namespace {

// Rows [first, last] that a band's sums and counts cover, and the row its
// data texts read.
struct Scope {
    // The defaults describe no rows: sums and counts cover nothing, and a current of -1 leaves
    // field texts blank.
    int first = 0;
    int last = -1;
    int current = -1;
};

QString textOf(const Item &item, const QVariant &value)
{
    return item.format ? item.format(value) : displayText(value);
}

class Paginator {
public:
    Paginator(const Definition &r, const DataSource &rows) : m_r(r), m_rows(rows) {}

    Document run()
    {
        m_doc.page = m_r.page;
        const int n = m_rows.rowCount();
        const int levels = int(m_r.groups.size());
        QList<int> groupStart(levels, 0);
        // Runs even without rows, so an empty report still has one page with its title and
        // headers.
        startPage(Scope{0, n - 1, n > 0 ? 0 : -1});
        for (int row = 0; row < n; ++row) {
            const int level = breakLevel(row);
            if (level >= 0) {
                if (row > 0) {
                    // Footers close from the innermost group outwards and read the row before the
                    // break. If the outer of two groups changes at row 3, the inner footer comes
                    // first, then the outer, both ending at row 2.
                    for (int g = levels - 1; g >= level; --g)
                        place(m_r.groups.at(g).footer, Scope{groupStart[g], row - 1, row - 1});
                    // This comes after the footers, so they stay on the old page, and before the
                    // headers, which open the new one.
                    if (m_r.groups.at(level).newPage)
                        newPage(Scope{row, row, row});
                }
                for (int g = level; g < levels; ++g) {
                    groupStart[g] = row;
                    m_openGroupHeaders = g + 1;
                    m_groupFirstRow = row;
                    place(m_r.groups.at(g).header, Scope{row, groupEnd(row, g), row});
                }
            }
            place(m_r.detail, Scope{row, row, row});
        }
        if (n > 0)
            for (int g = levels - 1; g >= 0; --g)
                place(m_r.groups.at(g).footer, Scope{groupStart[g], n - 1, n - 1});
        // No group is open any more, so a summary that moves to a new page does not repeat group
        // headers there.
        m_openGroupHeaders = 0;
        place(m_r.summary, Scope{0, n - 1, n - 1});
        finishPage();
        resolvePageMacros(m_doc, m_r.macros);
        return m_doc;
    }

private:
    // The outermost group whose value changes at this row, or -1.
    int breakLevel(int row) const
    {
        for (int g = 0; g < m_r.groups.size(); ++g) {
            // The first row has no row before it to compare with, and opens the groups from the
            // outermost in. A report without groups never enters the loop and gets -1.
            if (row == 0)
                return 0;
            const QString &f = m_r.groups.at(g).field;
            // Values are compared as displayed, so two that read the same stay in one group.
            if (displayText(m_rows.value(row, f)) != displayText(m_rows.value(row - 1, f)))
                return g;
        }
        return -1;
    }

    // Looks ahead for the last row of the group, so that a header can show sums of rows not yet
    // placed. If rows 0 to 5 break at levels 0, -1, 1, -1, 0, -1, the outer group from row 0 ends
    // at row 3 and the inner one at row 1.
    int groupEnd(int row, int level) const
    {
        int last = row;
        while (last + 1 < m_rows.rowCount() && breakLevel(last + 1) < 0)
            ++last;
        // a deeper break does not end an outer group
        while (last + 1 < m_rows.rowCount() && breakLevel(last + 1) > level) {
            ++last;
            while (last + 1 < m_rows.rowCount() && breakLevel(last + 1) < 0)
                ++last;
        }
        return last;
    }

    double footerHeight() const { return m_r.pageFooter.heightMm; }
    double bottomLimit() const { return m_r.page.printableHeightMm() - footerHeight(); }

    void startPage(const Scope &scope)
    {
        m_doc.pages.append(Page());
        m_y = 0;
        if (m_doc.pages.size() == 1)
            put(m_r.title, scope);
        put(m_r.pageHeader, scope);
        put(m_r.columnHeader, scope);
        m_contentStart = m_y;
    }

    void finishPage()
    {
        if (m_r.pageFooter.heightMm > 0 || !m_r.pageFooter.items.isEmpty()) {
            // The footer goes to the foot of the page, however little the page holds.
            m_y = bottomLimit();
            // newPage calls this before startPage, so m_lastRow is still the last row placed on
            // the page being closed. Sums in the footer cover the whole report, not the page.
            put(m_r.pageFooter, Scope{0, m_rows.rowCount() - 1, m_lastRow});
        }
    }

    void newPage(const Scope &scope)
    {
        finishPage();
        startPage(scope);
    }

    // Places a band, starting a new page first when it does not fit.
    void place(const Band &band, const Scope &scope)
    {
        if (band.isEmpty())
            return;
        // The second test keeps a band taller than the page from leaving an empty page behind: at
        // the top of the content it is placed even if it does not fit. The small tolerance absorbs
        // rounding in the added heights.
        if (m_y + band.heightMm > bottomLimit() + 1e-6 && m_y > m_contentStart + 1e-6) {
            newPage(scope);
            // a group running over the page repeats its header
            for (int g = 0; g < m_openGroupHeaders && band.kind != BandKind::GroupHeader; ++g)
                if (m_r.groups.at(g).reprintHeaderOnNewPage)
                    put(m_r.groups.at(g).header, Scope{m_groupFirstRow, m_groupFirstRow, m_groupFirstRow});
            // Repeated headers count as the top of the page, so the band that follows them cannot
            // cause another break.
            m_contentStart = m_y;
        }
        put(band, scope);
    }

    void put(const Band &band, const Scope &scope)
    {
        if (band.isEmpty())
            return;
        if (scope.current >= 0)
            m_lastRow = scope.current;
        Page &page = m_doc.pages.last();
        const double top = m_r.page.topMm + m_y;
        page.bands.append(PlacedBand{band.kind, top, band.heightMm});
        for (const Item &item : band.items)
            page.items.append(placeItem(item, band.kind, QPointF(m_r.page.leftMm, top), scope));
        m_y += band.heightMm;
    }

    PlacedItem placeItem(const Item &item, BandKind band, const QPointF &origin, const Scope &scope) const
    {
        PlacedItem p;
        p.kind = item.kind;
        p.band = band;
        p.mm = item.mm.translated(origin);
        p.font = item.font;
        p.align = item.align;
        p.penMm = item.penMm;
        p.picture = item.picture;
        p.color = item.color;
        switch (item.kind) {
        case ItemKind::Text:
            p.text = item.text;
            p.rawText = item.text;
            p.expandMacros = item.expandMacros;
            break;
        case ItemKind::Field:
            if (scope.current >= 0) {
                p.value = m_rows.value(scope.current, item.field);
                // Only the text is blanked for a zero; p.value keeps the figure.
                p.text = (item.blankZero && isZeroValue(p.value)) ? QString() : textOf(item, p.value);
            }
            break;
        case ItemKind::CheckBox:
            if (scope.current >= 0)
                p.checked = m_rows.value(scope.current, item.field).toBool();
            break;
        case ItemKind::Sum: {
            DecimalSum sum;
            for (int r = scope.first; r <= scope.last; ++r)
                sum.add(m_rows.value(r, item.field));
            p.value = sum.text();
            p.text = (item.blankZero && sum.isZero()) ? QString() : textOf(item, p.value);
            break;
        }
        case ItemKind::RecordCount:
            // Both ends count: rows 3 to 7 give 5, and the empty scope 0 to -1 gives 0.
            p.value = scope.last - scope.first + 1;
            p.text = QString::number(scope.last - scope.first + 1);
            break;
        default:
            break;
        }
        return p;
    }

    // Held by reference, so the definition and the rows must outlive the Paginator.
    const Definition &m_r;
    const DataSource &m_rows;
    Document m_doc;
    double m_y = 0;
    double m_contentStart = 0;
    int m_openGroupHeaders = 0;
    int m_groupFirstRow = 0;
    int m_lastRow = -1;
};

}  // namespace

void resolvePageMacros(Document &doc, const MacroExpander &macros)
{
    if (!macros)
        return;
    // Call this only when all pages exist, as each item is given the final count. The text is made
    // from rawText, not from the text expanded before, so it can be run again.
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i)
        for (PlacedItem &p : doc.pages[i].items)
            if (p.expandMacros)
                p.text = macros(p.rawText, PageInfo{i + 1, pages});
}

Document layout(const Definition &report, const DataSource &rows)
{
    return Paginator(report, rows).run();
}

}  // namespace Report
