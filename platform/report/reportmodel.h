#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// A banded report described in code: bands of items placed in millimetres.
// The engine knows nothing of the database or the grid; rows come from a
// ReportDataSource.
namespace Report {

// The rows a report prints, read by field name.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString &field) const = 0;
};

// Rows held in memory: field names and one value list per row.
class TableSource : public DataSource {
public:
    TableSource() = default;
    TableSource(const QStringList &fields, const QList<QVariantList> &rows) : m_fields(fields), m_rows(rows) {}
    void addRow(const QVariantList &values) { m_rows.append(values); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;
    const QStringList &fields() const { return m_fields; }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// Another source seen through a row order (a stable sort by one field for
// grouping), leaving the underlying rows untouched.
class OrderedSource : public DataSource {
public:
    OrderedSource(std::shared_ptr<const DataSource> base, const QString &sortField);
    int rowCount() const override { return int(m_order.size()); }
    QVariant value(int row, const QString &field) const override { return m_base->value(m_order.at(row), field); }

private:
    std::shared_ptr<const DataSource> m_base;
    QList<int> m_order;
};

struct FontSpec {
    QString family;  // as the user named it (宋体, 黑体 ...); mapped to an installed CJK font
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

enum class ItemKind {
    Text,         // a fixed caption (macros expanded when asked)
    Field,        // the value of a field in the current row
    Line,         // a filled strip: its rectangle is the line
    Box,          // a rectangle outline of penMm inside its rectangle
    CheckBox,     // a box ticked when the field's value is true
    Picture,      // an image scaled into its rectangle
    Sum,          // exact sum of a field over the band's scope (group or report)
    RecordCount,  // number of rows in the band's scope
};

struct Item {
    ItemKind kind = ItemKind::Text;
    QRectF mm;  // left, top, width, height relative to the band
    QString text;
    QString field;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    bool expandMacros = false;  // text depends on page number / page count
    bool blankZero = false;     // a numeric zero prints nothing
    double penMm = 0.265;
    QImage picture;
    QColor color;  // of a text or a filled line; invalid: black
    // The text of a field's value or a sum (a report's own number format);
    // unset: displayText.
    std::function<QString(const QVariant &value)> format;

    static Item label(const QRectF &mm, const QString &text, const FontSpec &font, Qt::Alignment align = Qt::AlignLeft);
    static Item dataText(const QRectF &mm, const QString &field, const FontSpec &font, Qt::Alignment align = Qt::AlignLeft);
    static Item line(const QRectF &mm);
    static Item box(const QRectF &mm, double penMm = 0.265);
    static Item checkBox(const QRectF &mm, const QString &field);
    static Item image(const QRectF &mm, const QImage &picture);
    static Item sum(const QRectF &mm, const QString &field, const FontSpec &font);
    static Item count(const QRectF &mm, const FontSpec &font, Qt::Alignment align = Qt::AlignRight);
};

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, GroupFooter, Detail, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    double heightMm = 0;
    QList<Item> items;
    bool isEmpty() const { return heightMm <= 0 && items.isEmpty(); }
};

// A break on a field: header before the first row of each value, footer after
// its last row.
struct Group {
    QString field;
    bool newPage = false;                // every group after the first starts a page
    bool reprintHeaderOnNewPage = true;  // a group running over a page repeats its header
    Band header{BandKind::GroupHeader, 0, {}};
    Band footer{BandKind::GroupFooter, 0, {}};
};

struct PageSetup {
    QSizeF paperMm{210, 297};  // as the printer names the paper (portrait)
    bool landscape = false;
    double topMm = 6.35, leftMm = 6.35, bottomMm = 6.35, rightMm = 6.35;

    QSizeF pageMm() const;  // the paper as it lies: width and height swapped in landscape
    double printableWidthMm() const { return pageMm().width() - leftMm - rightMm; }
    double printableHeightMm() const { return pageMm().height() - topMm - bottomMm; }
};

struct PageInfo {
    int page = 1;   // 1-based
    int pages = 1;
};

// Expands macros in a text that depends on the page ("[页号]" ...); the report
// that uses macros supplies it.
using MacroExpander = std::function<QString(const QString &text, const PageInfo &page)>;

struct Definition {
    QString name;
    PageSetup page;
    Band title{BandKind::Title, 0, {}};          // first page only
    Band pageHeader{BandKind::PageHeader, 0, {}};
    Band columnHeader{BandKind::ColumnHeader, 0, {}};
    QList<Group> groups;                  // outermost first
    Band detail{BandKind::Detail, 0, {}};
    Band summary{BandKind::Summary, 0, {}};      // after the last row
    Band pageFooter{BandKind::PageFooter, 0, {}};
    MacroExpander macros;
};

// Display text of a field value: numbers in their shortest exact form,
// dates as yyyy-MM-dd, booleans as 是/否.
QString displayText(const QVariant &value);
bool isNumericValue(const QVariant &value);
bool isZeroValue(const QVariant &value);

}  // namespace Report
