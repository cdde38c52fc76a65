/*
 * Turns a grid into the column list and copied rows that a report prints. The source overload
 * builds both from any GridSource. The grid overload reuses it for the columns and, when the grid
 * has a model, replaces the rows with wider ones read from the model. Values are matched to fields
 * by position, so each row must be added in the order of the names given to its TableSource.
 */
#include "core/ui/grid/gridreportbridge.h"

#include "core/grid/gridmodel.h"
#include "core/grid/gridsource.h"
#include "core/ui/frmprintreport.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridsource.h"
#include "platform/report/reportfonts.h"

namespace {

// DataGrid::charsToPixels keeps 8 pixels beside the text; about 2 mm.
constexpr double kCellPaddingMm = 2.0;

// Boolean is tested first, so a column flagged both boolean and numeric becomes Boolean.
Report::ColumnKind kindOf(const GridSourceColumn &c)
{
    if (c.boolean)
        return Report::ColumnKind::Boolean;
    if (c.numeric)
        return Report::ColumnKind::Numeric;
    return Report::ColumnKind::Text;
}

}  // namespace

double GridCharsToMm(int chars)
{
    const Report::FontSpec cellFont{QStringLiteral("宋体"), 9};
    // Measures a run of zeros: 10 chars give the width of ten zeros plus 2 mm. A negative count is
    // taken as 0.
    return Report::Fonts::widthMm(cellFont, QString(qMax(chars, 0), QLatin1Char('0'))) + kCellPaddingMm;
}

Report::GridView GridViewOf(const GridSource &source, const GridWidthToMm &widthMm)
{
    const GridWidthToMm toMm = widthMm ? widthMm : GridWidthToMm(GridCharsToMm);
    Report::GridView view;
    QStringList fields;
    for (const GridSourceColumn &c : source.columns()) {
        Report::GridViewColumn col;
        col.field = c.field;
        col.title = c.title;
        col.widthMm = toMm(c.width);
        col.alignment = c.alignment;
        col.kind = kindOf(c);
        col.groupHeader = c.group;
        view.columns << col;
        view.fields << Report::GridViewField{c.field, col.kind};
        fields << c.field;
    }
    // A snapshot: the preview pages through the rows while the grid may
    // refresh underneath it.
    auto rows = std::make_shared<Report::TableSource>(fields, QList<QVariantList>());
    source.forEachRow([&](int, const QStringList &texts) {
        QVariantList values;
        values.reserve(texts.size());
        for (int c = 0; c < texts.size(); ++c)
            // an empty cell is no value: it neither sums nor prints a zero
            values << (texts.at(c).isEmpty() ? QVariant() : QVariant(texts.at(c)));
        rows->addRow(values);
        return true;
    });
    view.rows = rows;
    return view;
}

Report::GridView GridViewOf(const DataGrid &grid)
{
    const double dpi = grid.logicalDpiX() > 0 ? grid.logicalDpiX() : 96.0;
    // Pixels over dots per inch times 25.4: 96 pixels at 96 dpi make 25.4 mm. The lambda holds the
    // grid by reference, so it must not outlive this call.
    const GridWidthToMm toMm = [&grid, dpi](int chars) { return grid.charsToPixels(chars) * 25.4 / dpi; };
    const GridModel *m = grid.gridModel();
    if (!m)
        return GridViewOf(DataGridSource(grid), toMm);

    // The rows carry every field the grid read, shown or not: a report
    // column may name a hidden one by its catalogue caption.
    Report::GridView view = GridViewOf(TableGridSource(DataGridSource(grid).columns(), {}), toMm);
    // These two lists stay parallel: entry i of a row comes from model field read[i] and is called
    // names[i]. The shown columns go first, then the remaining fields except blobs.
    QList<int> read;
    QStringList names;
    for (int c = 0; c < m->columnCount(); ++c) {
        read << m->fieldOfColumn(c);
        names << m->column(c).field;
    }
    const QStringList modelFields = m->fieldNames();
    for (int f = 0; f < modelFields.size(); ++f) {
        const FieldKind kind = m->fieldKind(f);
        if (read.contains(f) || kind == FieldKind::Blob)
            continue;
        read << f;
        names << modelFields.at(f);
        view.fields << Report::GridViewField{modelFields.at(f),
                                             isNumericKind(kind) ? Report::ColumnKind::Numeric
                                             : kind == FieldKind::Bool ? Report::ColumnKind::Boolean
                                                                       : Report::ColumnKind::Text};
    }
    auto rows = std::make_shared<Report::TableSource>(names, QList<QVariantList>());
    m->forEachRow([&](int, const QVariantList &values) {
        QVariantList texts;
        texts.reserve(read.size());
        for (int f : read) {
            // A column without a model field still adds an empty value, so the later values do not
            // shift to the wrong name.
            const QString text = f < 0 ? QString() : m->displayText(values.value(f), f);
            texts << (text.isEmpty() ? QVariant() : QVariant(text));
        }
        rows->addRow(texts);
        return true;
    });
    // Replaces the empty row set that came with the columns.
    view.rows = rows;
    return view;
}

void PrintGridReport(DataGrid &grid, const QString &caption, const QString &tableName, const QString &payAccount)
{
    PrintGridReport(GridViewOf(grid), caption, tableName, payAccount);
}
