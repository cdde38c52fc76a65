#pragma once

#include "platform/report/reportmodel.h"

#include <QStringList>
#include <memory>

// The report of a grid's rows: bordered column heads (one or two rows, with
// column-group heads), one boxed line per row, optional grouping with a page
// per group, sums and a record count, title, subtitle and footer.
namespace Report {

enum class ColumnKind { Text, Numeric, Boolean, Date };

// What a grid shows, read-only: the visible columns in order and the rows in
// display order. The grid component fills it.
struct GridViewColumn {
    QString field;
    QString title;
    double widthMm = 20;
    Qt::Alignment alignment = Qt::AlignLeft;
    ColumnKind kind = ColumnKind::Text;
    QString groupHeader;  // a head shared by adjacent columns
};

struct GridViewField {  // any field of the rows, shown or not
    QString name;
    ColumnKind kind = ColumnKind::Text;
};

struct GridView {
    QList<GridViewColumn> columns;
    QList<GridViewField> fields;  // may be empty: the columns' fields are known anyway
    std::shared_ptr<const DataSource> rows;
    FontSpec titleFont{QStringLiteral("宋体"), 9};  // the grid's column-title font
    FontSpec font{QStringLiteral("宋体"), 9};       // the grid's cell font

    // Kind of a field: from the columns, else the fields; Text when unknown.
    ColumnKind kindOf(const QString &field) const;
    bool hasField(const QString &field) const;
    // The field of the visible column with this title (trimmed), or "".
    QString fieldOfTitle(const QString &title) const;
};

// One printed column.
struct GridReportColumn {
    QString field;      // the row field it prints
    double widthMm = 15;
    QString headTitle;  // "~" splits it over two lines
    QString groupName;  // adjacent columns with the same name share a group head
    bool sum = false;
    ColumnKind kind = ColumnKind::Text;
};

struct GridReportOptions {
    PageSetup page;
    QString title, subtitle, footer;  // may hold macros
    FontSpec titleFont{QStringLiteral("宋体"), 10};
    FontSpec subtitleFont{QStringLiteral("宋体"), 10};
    FontSpec footerFont{QStringLiteral("宋体"), 10};
    FontSpec headFont{QStringLiteral("宋体"), 9};
    FontSpec fieldFont{QStringLiteral("宋体"), 9};
    double titleGapMm = 1;     // between title and subtitle
    double headGapMm = 1;      // between subtitle and column heads
    double footerYMm = 1;
    double summaryYMm = 1;
    double rowShiftYMm = 1;
    double colShiftXMm = 0;
    double groupShiftYMm = 0;
    bool blankZero = false;
    bool needGroup = false;
    QString groupField;    // the field grouped on
    QString groupCaption;  // printed before the group's value
    MacroExpander macros;
};

struct GridReportInput {
    QList<GridReportColumn> columns;
    std::shared_ptr<const DataSource> rows;
    GridReportOptions options;
};

// The distances the layout is made of, mm.
struct GridReportMetrics {
    double X = 0, Y = 0;            // spacing beside and above/below texts
    double U = 0, Hd = 0, Dg = 0;   // heights of a head, a row text, the group caption
    double sumHeight = 0;
    QList<double> headLefts;        // L(0) .. L(n); L(n) is the block's width
    QList<double> rowLefts;         // D(0) .. D(n-1)
    bool twoRowHeads = false;
    double titleHeight = 0, subtitleTop = 0, subtitleHeight = 0;
    double headTop = 0;             // T0
    double blockHeight = 0;
    double rowHeight = 0;           // the detail band
};

inline constexpr double kRuleMm = 0.265;

GridReportMetrics gridReportMetrics(const GridReportInput &input);

struct GridReport {
    Definition definition;
    std::shared_ptr<const DataSource> rows;  // the input rows, sorted by the group field when grouping
};

GridReport buildGridReport(const GridReportInput &input);

// "页号: n/m" on the subtitle line of a built report, right-aligned over the
// columns' width; the definition's own macros still expand the other texts.
// Nothing is added when the report has no subtitle.
void addPageNumberToSubtitle(GridReport &report, const GridReportInput &input);

}  // namespace Report
