/*
 * Lays out the one-page registration form and fetches the person row that fills it. personRow()
 * runs the stored procedure, definition() describes the page with a title band and one detail band
 * of framed rows, and build() joins the two through the report layer. The layout refers to the
 * data by column name alone, so the lower-case names in definition(), columns() and the fetched
 * row have to agree. The rows are stacked by addRow(), which moves a running top edge downwards.
 */
#include "personnel/regform.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/procedures.h"
#include "database/rowset.h"

namespace RegForm {

namespace {

constexpr double kLeft = 9.5;      // from the paper's edge; the left margin is 0
constexpr double kWidth = 187.3;
constexpr double kRow = 9.26;
// Also a multiplier of kRow: a box comes out 5 x 9.26 = 46.3 mm high.
constexpr double kBoxRows = 5;     // hand-written boxes are five rows high

const Report::FontSpec kText{QStringLiteral("宋体"), 11};
const Report::FontSpec kTitleFont{QStringLiteral("黑体"), 20, true};

// A cell: a caption (label) or a field of the row; weight shares the width.
struct Cell {
    // One of label and field is normally set. With both empty the cell stays blank inside its
    // frame, as room for handwriting; with both set addRow() prints the field.
    QString label;
    QString field;
    // Relative to the other cells of the same row, so weights need not add up to anything fixed.
    double weight = 1;
};

// Draws one framed row at top and moves top to its lower edge, so successive calls stack without
// gaps. Widths follow the weights: cells of 1 and 5 split 187.3 mm into about 31.2 and 156.1.
void addRow(Report::Band &band, double &top, const QList<Cell> &cells, double height = kRow)
{
    band.items << Report::Item::box(QRectF(kLeft, top, kWidth, height));
    double total = 0;
    for (const Cell &c : cells)
        total += c.weight;
    double x = kLeft;
    for (int i = 0; i < cells.size(); ++i) {
        const Cell &c = cells[i];
        const double w = kWidth * c.weight / total;
        // The text keeps 1 mm clear of the lines on both sides. Its height is capped at one normal
        // row, so the caption of a tall box sits at the top and leaves the rest free to write in.
        const QRectF text(x + 1, top, w - 2, qMin(height, kRow));
        if (!c.field.isEmpty())
            band.items << Report::Item::dataText(text, c.field, kText, Qt::AlignLeft | Qt::AlignVCenter);
        else if (!c.label.isEmpty())
            band.items << Report::Item::label(text, c.label, kText, Qt::AlignLeft | Qt::AlignVCenter);
        x += w;
        // Dividers go between cells; the outer edges are already drawn by the box. The line is
        // 0.265 wide and starts 0.13 to the left, which centres it on the boundary.
        if (i + 1 < cells.size())
            band.items << Report::Item::line(QRectF(x - 0.13, top, 0.265, height));
    }
    top += height;
}

Cell label(const QString &text, double weight = 1) { return {text, QString(), weight}; }
Cell field(const QString &name, double weight = 1) { return {QString(), name, weight}; }

}  // namespace

// Lower case, as definition() spells them in its field cells; a field added to the layout needs
// its name here too.
QStringList columns()
{
    return {QStringLiteral("emp_name"), QStringLiteral("sex"),     QStringLiteral("birth"),   QStringLiteral("nation"),
            QStringLiteral("edu"),      QStringLiteral("rz_date"), QStringLiteral("zw_name"), QStringLiteral("marital"),
            QStringLiteral("mobile"),   QStringLiteral("address"), QStringLiteral("jg"),      QStringLiteral("tel"),
            QStringLiteral("cz_date")};
}

RowSet personRow(Database &db, const QString &tableSuffix, const QString &empNo)
{
    ProcCommand cmd(db);
    cmd.setCommandText(QStringLiteral("exec At_RegTable :filename,:emp_no"));
    cmd.setParameters({tableSuffix, empNo});
    return cmd.openDataSet();
}

// The issue picks the row, which the number alone cannot do once it has been given to someone
// else.
RowSet personRow(Database &db, const QString &tableSuffix, const QString &empNo, qint64 issue)
{
    ProcCommand cmd(db);
    cmd.setCommandText(QStringLiteral("exec At_RegTable :filename,:emp_no,:issue"));
    cmd.setParameters({tableSuffix, empNo, issue});
    return cmd.openDataSet();
}

Report::Definition definition(const QDate &printDate)
{
    Report::Definition d;
    d.name = Title;
    d.page.paperMm = QSizeF(210, 297);
    d.page.landscape = false;
    d.page.topMm = 6.35;
    d.page.bottomMm = 6.35;
    d.page.rightMm = 6.35;
    d.page.leftMm = 0;

    d.title.heightMm = 22;
    d.title.items << Report::Item::label(QRectF(kLeft, 2, kWidth, 12), Title, kTitleFont, Qt::AlignCenter);
    // The 60 mm label starts at 136.8 and ends at 196.8, flush with the right edge of the frame.
    d.title.items << Report::Item::label(QRectF(kLeft + kWidth - 60, 14, 60, 7),
                                         QStringLiteral("日期 :") + printDate.toString(QStringLiteral("yyyy-MM-dd")),
                                         kText, Qt::AlignRight | Qt::AlignVCenter);

    Report::Band &b = d.detail;
    // Counted from the top of the detail band, not of the page.
    double top = 0;
    addRow(b, top, {label(QStringLiteral("姓名")), field(QStringLiteral("emp_name")), label(QStringLiteral("性别")),
                    field(QStringLiteral("sex")), label(QStringLiteral("出生年月")), field(QStringLiteral("birth")),
                    label(QStringLiteral("民族")), field(QStringLiteral("nation"))});
    addRow(b, top, {label(QStringLiteral("文化程度")), field(QStringLiteral("edu")), label(QStringLiteral("政治面貌")),
                    label(QString()), label(QStringLiteral(" 入厂时间")), field(QStringLiteral("rz_date"))});
    addRow(b, top, {label(QStringLiteral("担任职务")), field(QStringLiteral("zw_name")), label(QStringLiteral("婚否")),
                    field(QStringLiteral("marital")), label(QStringLiteral("个人电话")), field(QStringLiteral("mobile"))});
    // The blank cells after the two choices are for ticking by hand; no column feeds this row.
    addRow(b, top, {label(QStringLiteral("户口性质")), label(QStringLiteral("农业")), label(QString()),
                    label(QStringLiteral("非农业")), label(QString())});
    addRow(b, top, {label(QStringLiteral("现住址")), field(QStringLiteral("address"), 5)});
    addRow(b, top, {label(QStringLiteral("籍贯")), field(QStringLiteral("jg"), 2), label(QStringLiteral("家庭联系方式")),
                    field(QStringLiteral("tel"), 2)});
    addRow(b, top, {label(QString()), field(QStringLiteral("address"), 5)});
    // Captions without data: their content is written or pasted in on paper.
    for (const QString &box : {QStringLiteral("家庭成员姓名及与本人关系"), QStringLiteral("工作简历"),
                               QStringLiteral("身份证粘贴处")})
        addRow(b, top, {label(box)}, kRow * kBoxRows);
    addRow(b, top, {label(QStringLiteral("离厂时间")), field(QStringLiteral("cz_date"), 5)});
    // Set last, when top holds the sum of all rows: 8 normal ones and 3 boxes of 5 make 23 x 9.26
    // = 212.98 mm. With the 22 mm title this stays within the 284.3 mm between the margins, so a
    // taller row has about 49 mm to spare.
    b.heightMm = top;
    return d;
}

Report::Document build(const RowSet &row, const QDate &printDate)
{
    // The detail band prints once per row, so at most the first row is passed on to keep one form
    // per call; an empty row set passes none.
    QList<QVariantList> rows;
    for (int r = 0; r < row.rowCount() && r < 1; ++r)
        rows << row.row(r);
    // The database may report names in another letter case than the layout uses.
    QStringList fields;
    for (const QString &c : row.columns())
        fields << c.toLower();
    return Report::layout(definition(printDate), Report::TableSource(fields, rows));
}

}  // namespace RegForm
