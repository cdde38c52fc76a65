/*
 * Turns page setup, printed fields and rows into report definitions, placing text, rules and
 * frames by millimetre arithmetic. BindColumns first resolves the fields to columns, which travel
 * in Input to one of the two builders; Layout then makes pages from the Built that comes back. For
 * the pay sheet, SheetParts cuts the columns to the paper's width and a PaySheetBuilder lays out
 * each part, while payslips wrap their fields inside a single detail band. The pay sheet's bands
 * share one horizontal step per column, width + 2 * m_e + kRule, so titles, values, rules and sums
 * line up only while that step is the same in them.
 */
#include "payroll/payreports.h"

#include "kernel/decimal.h"
#include "payroll/amounttext.h"
#include "platform/report/reportfonts.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace PayPrint {

// Resolves captions to row fields once, so the builders never look anything up. A caption that
// resolves to nothing keeps its place as an empty column: its field is "" and it is not numeric,
// so it gets no sum.
QList<Column> BindColumns(const QList<Field> &fields, const RowsInfo &rows)
{
    QList<Column> out;
    for (const Field &f : fields) {
        Column c;
        c.field = rows.codeOf ? rows.codeOf(f.gzname) : QString();
        c.width = f.width;
        c.title = f.title;
        // Trimmed because neighbours are compared by exact name later, and a group of blanks must
        // count as no group.
        c.group = f.group.trimmed();
        c.numeric = !c.field.isEmpty() && rows.isNumeric && rows.isNumeric(c.field);
        // The digits are keyed by upper-case code; -1 for a field that is not in the hash means
        // the decimals as stored.
        c.digits = rows.digits.value(c.field.toUpper(), -1);
        c.salary = c.field.compare(kSalaryField, Qt::CaseInsensitive) == 0;
        out << c;
    }
    return out;
}

// A value that does not parse as a number falls back to its plain text even in a numeric column,
// so nothing stored is hidden. Sums pass through here too, so a total follows the same rule as the
// values above it.
QString ValueText(const Column &column, const QVariant &value, bool thousands)
{
    const std::optional<Decimal> d = column.numeric ? Decimal::fromVariant(value) : std::nullopt;
    if (!d)
        return Report::displayText(value);
    // a basic pay in whole yuan prints whole; one with fen keeps them
    const int digits = column.salary ? (d->normalized().scale() == 0 ? 0 : -1) : column.digits;
    return PayAmountText(*d, digits, thousands);
}

namespace {

// A blank family or a size of 0 or less in the stored row falls back to 宋体 and 9 points, so text
// heights are never measured from an unusable font.
Report::FontSpec font(const QString &family, int size)
{
    return Report::FontSpec{family.trimmed().isEmpty() ? u"宋体"_s : family.trimmed(), size > 0 ? double(size) : 9.0};
}

// Sorts by emp_no first and wraps that in the deptment sort. The order inside a department
// therefore rests on the outer sort leaving rows of equal department as they came.
std::shared_ptr<const Report::DataSource> sorted(const std::shared_ptr<const Report::DataSource> &rows, bool byDept)
{
    std::shared_ptr<const Report::DataSource> out = std::make_shared<Report::OrderedSource>(rows, kEmpNoField);
    if (byDept)
        out = std::make_shared<Report::OrderedSource>(out, kDeptField);
    return out;
}

// Captures the context function by value, since the definition that holds the expander outlives
// the Input. The function is called anew at each expansion, then the page numbers are overwritten
// with those of the page being printed.
Report::MacroExpander macroExpander(const std::function<ReportMacroContext()> &context)
{
    return [context](const QString &text, const Report::PageInfo &page) {
        ReportMacroContext c = context ? context() : ReportMacroContext{};
        c.page = page.page;
        c.pages = page.pages;
        return ReplaceGridReportMacros(text, c);
    };
}

Report::Item valueItem(const QRectF &mm, const Column &c, const Report::FontSpec &f, bool blankZero, bool thousands)
{
    Report::Item i = Report::Item::dataText(mm, c.field, f, (c.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    i.blankZero = blankZero;
    // The column is copied into the lambda because the item is formatted during layout, after the
    // builder and its column list are gone.
    i.format = [c, thousands](const QVariant &v) { return ValueText(c, v, thousands); };
    return i;
}

Report::Item sumItem(const QRectF &mm, const Column &c, const Report::FontSpec &f, bool blankZero, bool thousands)
{
    Report::Item i = Report::Item::sum(mm, c.field, f);
    i.align = Qt::AlignRight | Qt::AlignVCenter;
    i.blankZero = blankZero;
    i.format = [c, thousands](const QVariant &v) { return ValueText(c, v, thousands); };
    return i;
}

// The rule takes up kRule to the right of `left`, which is why column steps add kRule on top of
// the padding on both sides.
Report::Item vline(double left, double top, double height)
{
    return Report::Item::line(QRectF(left, top, kRule, height));
}

Report::Item hline(double left, double top, double width)
{
    return Report::Item::line(QRectF(left, top, width, kRule));
}

// Callers pass the horizontal alignment only; vertical centring is added here.
Report::Item textAt(const QRectF &mm, const QString &text, const Report::FontSpec &f, Qt::Alignment align)
{
    return Report::Item::label(mm, text, f, align | Qt::AlignVCenter);
}

// The pay sheet over some of its columns, laid out as one object per build.
class PaySheetBuilder {
public:
    // `columns` are the ones this sheet prints, `signature` whether it ends
    // with the signature column; the title rows are two lines high when any
    // column of the whole sheet needs two, so that every part of a sheet
    // wider than its paper pages alike.
    PaySheetBuilder(const Input &in, const QList<Column> &columns, bool signature)
        : m_in(in),
          m_cols(columns),
          m_signature(signature),
          m_s(in.setup),
          m_title(font(m_s.lblFont, m_s.lblSize)),
          m_value(font(m_s.fldFont, m_s.fldSize)),
          m_e(m_s.fldShiftX + kRule),
          m_f(m_s.fldShiftY + kRule),
          m_h(Report::Fonts::heightMm(m_title)),
          m_v(Report::Fonts::heightMm(m_value))
    {
        // Looks at in.columns, not m_cols, so a part without any grouped or split title still gets
        // the tall title block. With m_f 0.265 and a 3.5 mm font the block is 8.06 mm instead of
        // 4.03.
        for (const Column &c : in.columns)
            m_twoLine = m_twoLine || c.title.contains(u'~') || !c.group.isEmpty();
        m_block = m_twoLine ? 4 * m_f + 2 * m_h : 2 * m_f + m_h;
    }

    // The order matters: m_width must be set before the page header and footer use it, and
    // m_frameWidth is set by columnTitles, which runs from the page header or, when grouped, from
    // the group header. Moving detail() ahead of them would draw a frame of width 0.
    Built build()
    {
        Built b;
        Report::Definition &d = b.definition;
        d.name = u"工资表"_s;
        d.page = m_s.page();
        d.macros = macroExpander(m_in.macros);
        m_width = d.page.printableWidthMm();
        pageHeader(d.pageHeader);
        if (m_s.groupByDept) {
            Report::Group g;
            g.field = kDeptField;
            // Each department starts a page, so its column titles come from the group header and
            // the page header leaves them out.
            g.newPage = true;
            groupHeader(g.header);
            groupFooter(g.footer);
            d.groups << g;
        }
        detail(d.detail);
        summary(d.summary);
        pageFooter(d.pageFooter);
        // Must follow the same flag as the group above: grouping on deptment needs a department's
        // rows next to each other.
        b.rows = sorted(m_in.rows, m_s.groupByDept);
        return b;
    }

private:
    void pageHeader(Report::Band &band)
    {
        const Report::FontSpec h1 = font(m_s.h1Font, m_s.h1Size);
        const Report::FontSpec h2 = font(m_s.h2Font, m_s.h2Size);
        const double h1Height = Report::Fonts::heightMm(h1);
        const double h2Height = Report::Fonts::heightMm(h2);
        Report::Item title = textAt(QRectF(0, 0, m_width, h1Height), m_s.headerCaption.trimmed(), h1, Qt::AlignHCenter);
        title.expandMacros = true;
        const double subTop = h1Height + m_s.h1h2Height;
        Report::Item subtitle = textAt(QRectF(0, subTop, m_width, h2Height), m_s.headerCaption2.trimmed(), h2, Qt::AlignHCenter);
        subtitle.expandMacros = true;
        band.items << title << subtitle;
        // When grouped, the page header ends after the subtitle plus h2ColNameHeight; h2RectHeight
        // is used only in the ungrouped layout below.
        if (m_s.groupByDept) {
            band.heightMm = subTop + h2Height + m_s.h2ColNameHeight;
            return;
        }
        const double y0 = subTop + h2Height + m_s.h2RectHeight;
        columnTitles(band.items, y0);
        band.heightMm = y0 + m_block;
    }

    void groupHeader(Report::Band &band)
    {
        const QString caption = u"部门名称: "_s;
        const double top = m_s.groupShiftY;
        const double captionWidth = Report::Fonts::widthMm(m_title, caption);
        band.items << textAt(QRectF(0, top, captionWidth, m_h), caption, m_title, Qt::AlignLeft);
        // the name's place is as wide as the longest department printed
        double deptWidth = Report::Fonts::widthMm(m_value, u"0"_s);
        // Measures the department of every row, because the head count stands to the right of the
        // name and must start at one place in all groups. Without rows the width stays that of a
        // single "0".
        for (int r = 0; m_in.rows && r < m_in.rows->rowCount(); ++r)
            deptWidth = std::max(deptWidth, Report::Fonts::widthMm(m_value, Report::displayText(m_in.rows->value(r, kDeptField))));
        const double deptLeft = captionWidth + 2;
        band.items << Report::Item::dataText(QRectF(deptLeft, top, deptWidth, m_v), kDeptField, m_value, Qt::AlignLeft | Qt::AlignVCenter);
        const QString heads = u"人数： "_s;
        const double headsLeft = deptLeft + deptWidth + 3;
        const double headsWidth = Report::Fonts::widthMm(m_value, heads);
        band.items << textAt(QRectF(headsLeft, top, headsWidth, m_v), heads, m_value, Qt::AlignLeft);
        band.items << Report::Item::count(QRectF(headsLeft + headsWidth + 1, top, Report::Fonts::widthMm(m_value, u"000000"_s), m_v),
                                          m_value, Qt::AlignLeft | Qt::AlignVCenter);
        // The shift counts twice, once above the caption line and once between it and the column
        // titles.
        const double y0 = 2 * m_s.groupShiftY + m_h;
        columnTitles(band.items, y0);
        band.heightMm = y0 + m_block;
    }

    // The sums under the numeric columns, at the top given.
    void sums(QList<Report::Item> &items, double top)
    {
        // x also advances over columns without a sum, otherwise the sums after them would slide
        // left from under their values.
        double x = m_e + kRule;
        for (const Column &c : m_cols) {
            if (c.numeric)
                items << sumItem(QRectF(x, top, c.width, m_v), c, m_value, m_s.blankZero, m_s.thousands);
            x += c.width + 2 * m_e + kRule;
        }
    }

    // The left edge of the first numeric column's sum; far right when none.
    double firstSumLeft() const
    {
        // Walks the same steps as sums(). The huge result when nothing is numeric makes the
        // callers' "starts left of the label" test false, so no extra line is opened.
        double x = m_e + kRule;
        for (const Column &c : m_cols) {
            if (c.numeric)
                return x;
            x += c.width + 2 * m_e + kRule;
        }
        return std::numeric_limits<double>::max();
    }

    void groupFooter(Report::Band &band)
    {
        const QString caption = u"小计 : "_s;
        const double captionWidth = Report::Fonts::widthMm(m_value, caption);
        band.items << textAt(QRectF(m_e, m_s.summaryY, captionWidth, m_v), caption, m_value, Qt::AlignLeft);
        // as on the totals line: the sums move down rather than print over the caption
        const double sumsTop = firstSumLeft() < m_e + captionWidth ? m_s.summaryY + m_v : m_s.summaryY;
        sums(band.items, sumsTop);
        // sumsTop already contains summaryY, so adding it again leaves the same gap below the
        // sums. With summaryY 1 and a 3.5 mm font the band is 5.5 mm high, or 9 mm when the sums
        // moved down a line.
        band.heightMm = m_s.summaryY + sumsTop + m_v;
    }

    // Draws the title block at y0 and leaves its total width in m_frameWidth for detail(). A
    // grouped column has the shared title above a horizontal rule and its own title below; the
    // others use the whole height of the block.
    void columnTitles(QList<Report::Item> &items, double y0)
    {
        const QList<Column> &cols = m_cols;
        double x = m_e + kRule;
        // Indexes rather than references, since appending to the list may move its items.
        int groupTitle = -1;  // the item of the group title being widened
        int groupLine = -1;
        for (int i = 0; i < cols.size(); ++i) {
            const Column &c = cols.at(i);
            const double w = c.width;
            if (!c.group.isEmpty()) {
                // Only an unbroken run shares a title: groups A, B, A give two titles of A.
                // Testing i == 0 first keeps the look at the previous column within the list.
                if (i == 0 || cols.at(i - 1).group != c.group) {
                    groupTitle = int(items.size());
                    items << textAt(QRectF(x, y0 + m_f + kRule, w, m_h), c.group, m_title, Qt::AlignHCenter);
                    groupLine = int(items.size());
                    items << hline(x - m_e, y0 + 2 * m_f + m_h + kRule, w + 2 * m_e);
                } else {
                    items[groupTitle].mm.setWidth(items[groupTitle].mm.width() + w + 2 * m_e);
                    // With 15 mm columns and no shift the rule starts 15.53 mm long and grows by
                    // 15.795 to 31.325, which brings its end exactly to the vertical line after
                    // the second column.
                    items[groupLine].mm.setWidth(items[groupLine].mm.width() + w + 2 * m_e + kRule);
                }
                items << textAt(QRectF(x, y0 + 3 * m_f + m_h + 2 * kRule, w, m_h), c.title, m_title, Qt::AlignHCenter);
            } else if (m_twoLine) {
                // Splits at the first "~" only, so "a~b~c" prints "a" over "b~c". A column with a
                // group does not come here and prints its title unsplit.
                const qsizetype tilde = c.title.indexOf(u'~');
                if (tilde >= 0) {
                    const double top = y0 + 2 * m_f + kRule;
                    items << textAt(QRectF(x, top, w, m_h), c.title.left(tilde), m_title, Qt::AlignHCenter);
                    items << textAt(QRectF(x, top + m_h, w, m_h), c.title.mid(tilde + 1), m_title, Qt::AlignHCenter);
                } else {
                    items << textAt(QRectF(x, y0 + 2 * m_f + m_h / 2 + kRule, w, m_h), c.title, m_title, Qt::AlignHCenter);
                }
            } else {
                items << textAt(QRectF(x, y0 + m_f + kRule, w, m_h), c.title, m_title, Qt::AlignHCenter);
            }
            // between two columns of one group the line stops under the group's title
            const bool sameGroupNext = i + 1 < cols.size() && !c.group.isEmpty() && cols.at(i + 1).group == c.group;
            // The short line begins at the group's rule and loses kRule in height, so it ends at
            // y0 + 4 * m_f + 2 * m_h, the bottom of the block, like the full ones. A group implies
            // m_twoLine, so the block has that height here.
            if (sameGroupNext)
                items << vline(x + w + m_e, y0 + m_h + 2 * m_f + kRule, 2 * m_f + m_h - kRule);
            else
                items << vline(x + w + m_e, y0, m_block);
            x += w + 2 * m_e + kRule;
        }
        if (m_signature) {
            const double top = m_twoLine ? y0 + m_f + m_h / 2 + kRule : y0 + m_f + kRule;
            items << textAt(QRectF(x, top, m_s.signatureWidth, m_h), u"签名"_s, m_title, Qt::AlignHCenter);
            x += m_s.signatureWidth + 2 * m_e;
        }
        m_frameWidth = x;
        items << Report::Item::box(QRectF(0, y0, x, m_block), kRule);
    }

    void detail(Report::Band &band)
    {
        // The height follows the value font, while the width and the vertical lines repeat the
        // geometry of columnTitles(); a change to the column step there has to be made here as
        // well.
        const double height = 2 * m_f + m_v;
        band.items << Report::Item::box(QRectF(0, 0, m_frameWidth, height), kRule);
        double x = m_e + kRule;
        for (const Column &c : m_cols) {
            band.items << valueItem(QRectF(x, m_f, c.width, m_v), c, m_value, m_s.blankZero, m_s.thousands);
            band.items << vline(x + c.width + m_e, 0, height);
            x += c.width + 2 * m_e + kRule;
        }
        band.heightMm = height;
    }

    void summary(Report::Band &band)
    {
        const QString caption = u"总计: 人数"_s;
        const double top = m_s.summaryY;
        const double captionWidth = Report::Fonts::widthMm(m_value, caption);
        const double countWidth = Report::Fonts::widthMm(m_value, u"000000"_s);
        band.items << textAt(QRectF(m_e, top, captionWidth, m_v), caption, m_value, Qt::AlignLeft);
        band.items << Report::Item::count(QRectF(m_e + captionWidth + 1, top, countWidth, m_v), m_value,
                                          Qt::AlignLeft | Qt::AlignVCenter);
        // the sums share the line only when the first of them starts right
        // of the caption and the head count; otherwise they get the next line
        const double labelRight = m_e + captionWidth + 1 + countWidth;
        const double sumsTop = firstSumLeft() < labelRight ? top + m_v : top;
        sums(band.items, sumsTop);
        band.heightMm = sumsTop + m_v;
        Report::FontSpec bold = m_title;
        bold.bold = true;
        const QString approval = u"批准人："_s + QString(56, u' ') + u"审核人："_s;
        // The approval line stays a blank line below the sums and moves down with them. With
        // summaryY 0 and a 3.5 mm value font it starts at 7 mm, or at 10.5 mm when the sums took
        // the second line.
        const double approvalTop = 2 * (top + m_v) + (sumsTop - top);
        band.items << textAt(QRectF(m_e, approvalTop, Report::Fonts::widthMm(bold, approval), m_h), approval, bold, Qt::AlignLeft);
        band.heightMm += approvalTop + m_h;
    }

    void pageFooter(Report::Band &band)
    {
        const Report::FontSpec f = font(m_s.fFont, m_s.fSize);
        const double height = Report::Fonts::heightMm(f);
        Report::Item footer = textAt(QRectF(0, m_s.footerY, m_width, height), m_s.footer, f, Qt::AlignLeft);
        footer.expandMacros = true;
        band.items << footer;
        band.heightMm = m_s.footerY + height;
    }

    const Input &m_in;
    const QList<Column> m_cols;
    const bool m_signature;
    const Setup &m_s;
    // Members initialise in the order declared here: the fonts read m_s, and the heights m_h and
    // m_v read the fonts, so these lines must keep their order.
    const Report::FontSpec m_title;
    const Report::FontSpec m_value;
    const double m_e, m_f, m_h, m_v;
    bool m_twoLine = false;
    double m_block = 0;
    double m_width = 0;
    double m_frameWidth = 0;
};

// A dotted line of short dashes across the width.
void dottedLine(QList<Report::Item> &items, double top, double width)
{
    constexpr double dash = 1.0;
    constexpr double step = 2.0;
    // The last dash is cut at the width: over 10.5 mm the dashes start at 0, 2, 4, 6, 8 and 10,
    // the last one 0.5 mm long.
    for (double x = 0; x < width; x += step)
        items << hline(x, top, std::min(dash, width - x));
}

}  // namespace

namespace {

// A part of a pay sheet: the columns it prints, and whether it ends with the
// signature column.
struct SheetPart {
    QList<Column> columns;
    bool signature = false;
};

// The columns in parts that each fit the paper's width, in their order.
// Every part after the first begins with the sheet's leading text columns
// (工号, 姓名 ...) again, so that its rows say whose they are, when those
// take at most half the width. A part holds at least one column of its
// own, however wide.
QList<SheetPart> SheetParts(const Input &in)
{
    const Setup &s = in.setup;
    const double e = s.fldShiftX + kRule;
    const double width = s.page().printableWidthMm();
    const double start = e + kRule;
    constexpr double slack = 0.01;  // the layout's own rounding
    // Must equal the step by which PaySheetBuilder advances per column, or the parts would be cut
    // at a different width than they are drawn.
    const auto span = [e](const Column &c) { return c.width + 2 * e + kRule; };

    QList<Column> keys;
    double keysWidth = 0;
    // The leading text columns end at the first numeric one. A column bound to no field is not
    // numeric and so counts among them.
    for (const Column &c : in.columns) {
        if (c.numeric)
            break;
        keys << c;
        keysWidth += span(c);
    }
    // With no numeric column at all, every column would be a key and later parts would repeat the
    // whole sheet, so nothing is repeated then.
    if (keys.size() == in.columns.size() || start + keysWidth > width / 2) {
        keys.clear();
        keysWidth = 0;
    }

    QList<SheetPart> parts;
    SheetPart part;
    double x = start;
    int own = 0;  // columns of the part that are not repeated keys
    // Closes the current part and opens one that already holds the repeated keys. Since `own`
    // returns to 0, the next column is accepted whatever its width, so a very wide one cannot
    // produce parts of keys alone.
    const auto nextPart = [&] {
        parts << part;
        part = SheetPart{keys, false};
        x = start + keysWidth;
        own = 0;
    };
    for (const Column &c : in.columns) {
        // On 197.3 mm of printable width, with 15 mm columns and no shift, a column takes 15.795
        // mm from a start of 0.53: 12 fit the first part. With two repeated keys, a later part has
        // room for 10 of its own.
        if (own > 0 && x + span(c) > width + slack)
            nextPart();
        part.columns << c;
        x += span(c);
        ++own;
    }
    // Only the last part carries the signature. If it does not fit, it gets a part with the
    // repeated keys and no other columns.
    if (s.needSignature) {
        if (own > 0 && x + s.signatureWidth + 2 * e > width + slack)
            nextPart();
        part.signature = true;
    }
    parts << part;
    return parts;
}

}  // namespace

Built BuildPaySheet(const Input &in)
{
    // There is at least one part even when no columns are set, so first() is valid.
    const QList<SheetPart> parts = SheetParts(in);
    Built b = PaySheetBuilder(in, parts.first().columns, parts.first().signature).build();
    // Only the definitions of the later parts are kept; Layout prints them over the first part's
    // rows, which were sorted by the same rule.
    for (qsizetype i = 1; i < parts.size(); ++i)
        b.continued << PaySheetBuilder(in, parts.at(i).columns, parts.at(i).signature).build().definition;
    return b;
}

// Places the fields left to right in boxed rows, title above value, and lets the detail band grow
// by one form row per wrap. Groups and "~" have no effect here: the title prints as it stands.
Built BuildPayslips(const Input &in)
{
    const Setup &s = in.setup;
    const Report::FontSpec title = font(s.lblFont, s.lblSize);
    const Report::FontSpec value = font(s.fldFont, s.fldSize);
    const double e = s.fldShiftX + kRule;
    const double f = s.fldShiftY + kRule;
    const double g = s.gztTop;
    const double h = Report::Fonts::heightMm(title);
    const double v = Report::Fonts::heightMm(value);
    const double q = 4 * f + 2 * h + 4 * kRule;  // a form row

    Built b;
    Report::Definition &d = b.definition;
    d.name = u"工资条"_s;
    d.page = s.page();
    const double printable = d.page.printableWidthMm();
    QList<Report::Item> &items = d.detail.items;
    double x = e;
    double rowTop = 0;
    // Both are indexes into items; -1 means the current form row has no middle line and frame yet.
    int middle = -1;  // the current row's middle line and frame, widened field by field
    int frame = -1;
    const QList<Column> &cols = in.columns;
    for (int i = 0; i < cols.size(); ++i) {
        const Column &c = cols.at(i);
        const double w = c.width;
        const double titleTop = rowTop + f + kRule;
        items << textAt(QRectF(x, titleTop, w, h), c.title, title, Qt::AlignHCenter);
        items << valueItem(QRectF(x, titleTop + h + 2 * f + kRule, w, v), c, value, s.blankZero, s.thousands);
        const bool last = i + 1 == cols.size();
        if (!last)
            items << vline(x + w + e, rowTop - kRule, q);
        const double rowWidth = x + w + e + kRule;
        if (middle < 0) {
            middle = int(items.size());
            items << hline(0, rowTop + 2 * f + h + kRule, rowWidth);
            frame = int(items.size());
            items << Report::Item::box(QRectF(0, rowTop, rowWidth, q), kRule);
        } else {
            // Sets the full width reached so far instead of adding to it, so a row's frame ends at
            // its own last field and rows may differ in width.
            items[middle].mm.setWidth(rowWidth);
            items[frame].mm.setWidth(rowWidth);
        }
        if (last)
            break;
        // the next field starts a new row when it would run past the paper
        if (x + w + cols.at(i + 1).width + 3 * e + 2 * kRule > printable) {
            rowTop += q;
            x = e;
            middle = -1;
        } else {
            x += w + 2 * e;
        }
    }
    const double cutTop = rowTop + q + g;
    dottedLine(items, cutTop, printable);
    // Leaves gztTop below the cut line as well as above it, so the next person's form starts clear
    // of the cut.
    d.detail.heightMm = cutTop + kRule + g + 2 * kRule;
    // Payslips are sorted by department whatever groupByDept says.
    b.rows = sorted(in.rows, true);
    return b;
}

Report::Document Layout(const Built &built)
{
    // Stands in for missing rows, so a Built without a source is laid out as an empty report
    // instead of dereferencing null.
    const Report::TableSource none;
    const Report::DataSource &rows = built.rows ? *built.rows : static_cast<const Report::DataSource &>(none);
    Report::Document doc = Report::layout(built.definition, rows);
    if (built.continued.isEmpty())
        return doc;
    // the columns that did not fit follow on pages of their own, numbered on
    for (const Report::Definition &part : built.continued)
        doc.pages << Report::layout(part, rows).pages;
    // Runs after the parts are joined, since the page count is known only then: two parts of 3
    // pages make 6 pages, and the second part begins at page 4.
    Report::resolvePageMacros(doc, built.definition.macros);
    return doc;
}

}  // namespace PayPrint
