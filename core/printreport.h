#pragma once

#include "platform/report/gridreport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// Print-a-grid report definitions: what the user set up for a window's grid
// (paper, titles, fonts, columns, grouping), saved per window ("module") and
// name in the account's PrintReportSetup / PrintReportFlds tables, and turned
// into a grid report for the preview.

inline const QString kUnnamedReport = QStringLiteral("未命名的新报表");

struct PrintReportSetup {
    QString moduleName;
    QString reportName = kUnnamedReport;
    QString loginName;
    QDateTime createdTime;
    QDateTime updatedTime;
    QString printerName;
    int copies = 1;
    bool collate = true;
    QString paperName;
    QString binName;
    double paperWidth = 0;
    double paperHeight = 0;
    QString orientation = QStringLiteral("横向");
    double marginTop = 6.35, marginLeft = 6.35, marginBottom = 6.35, marginRight = 6.35;
    QString headerCaption;
    QString h1Font = QStringLiteral("宋体");
    int h1Size = 10;
    QString headerCaption2;
    QString h2Font = QStringLiteral("宋体");
    int h2Size = 10;
    QString footer;
    QString fFont = QStringLiteral("宋体");
    int fSize = 10;
    double h1h2Height = 1;
    double h2ColNameHeight = 1;
    double footerY = 1;
    double summaryY = 1;
    bool blankZero = false;
    double fldShiftY = 1;
    double fldShiftX = 0;
    double groupShiftY = 0;
    QString lblFont;
    int lblSize = 9;
    QString fldFont;
    int fldSize = 9;
    bool needGroup = false;
    QString groupFld;

    bool isPortrait() const { return orientation == QStringLiteral("纵向"); }
};

struct PrintReportColumn {
    int itemNo = 0;
    QString fldName;    // the grid column's title, or a catalogue caption
    double fldWidth = 15;
    QString titleName;  // "~" splits it over two lines
    QString groupName;
    bool calc = false;
    bool operator==(const PrintReportColumn &) const = default;
};

struct PrintReportDefinition {
    PrintReportSetup setup;
    QList<PrintReportColumn> columns;
};

struct SavedReportInfo {
    QString reportName;
    QDateTime createdTime;
    QDateTime updatedTime;
    QString loginName;
};

// The SQL of the two tables of one account.
class PrintReportStore {
public:
    PrintReportStore(Database &db, const QString &accountCode);

    bool exists(const QString &module, const QString &name);
    std::optional<PrintReportDefinition> load(const QString &module, const QString &name);
    QList<SavedReportInfo> list(const QString &module);
    // Stores the definition under its module and name, replacing one of the
    // same name, in one transaction: a failure keeps the old one. Columns are
    // numbered 1, 2, 3 ... in their order.
    void write(const PrintReportDefinition &def, const QDateTime &now);
    // Deletes a definition and its columns in one transaction.
    void remove(const QString &module, const QString &name);

private:
    Database &m_db;
    QString m_setupTable;
    QString m_fieldsTable;
};

// Macros of titles and footers. [工资帐套] is the pay account's name on a
// pay sheet and stays as typed on any other grid.
struct ReportMacroContext {
    int page = 1;
    int pages = 1;
    QDateTime now;
    int accountYear = 0;
    int accountMonth = 0;
    QString payAccountName;
};
QString ReplaceGridReportMacros(const QString &text, const ReportMacroContext &context);
// The macros the picker offers, with what each prints.
struct GridReportMacro {
    QString name;
    QString explanation;
};
QList<GridReportMacro> GridReportMacros();
QStringList GridReportMacroNames();

// The platform's default printer, empty when none is installed.
QString DefaultPrinterName();

// A new definition for a window's grid: the table's defaults, the default
// printer, A4 when the printer has it, one column per visible grid column.
PrintReportDefinition NewPrintReportDefinition(const QString &module, const QString &loginName,
                                              const Report::GridView &grid, const QDateTime &now);

// Column list edits of the window.
namespace PrintReportColumns {
void renumber(QList<PrintReportColumn> &cols);
void remove(QList<PrintReportColumn> &cols, int index);
bool moveUp(QList<PrintReportColumn> &cols, int index);
bool moveDown(QList<PrintReportColumn> &cols, int index);
void append(QList<PrintReportColumn> &cols, const QStringList &names);
enum class WidthMode { Set, Add, Subtract };  // 置数, 统加, 统减
// Applies to every column; 统减 stops a width at 0.
void applyWidth(QList<PrintReportColumn> &cols, WidthMode mode, double value);
// Grid titles not yet in the definition, in grid order.
QStringList candidates(const QList<PrintReportColumn> &cols, const Report::GridView &grid);
}  // namespace PrintReportColumns

// Finds the row field a column prints: the grid column of that title, else
// the catalogue caption of the caller's table.
class ReportFieldResolver {
public:
    using CaptionLookup = std::function<QString(const QString &caption)>;
    ReportFieldResolver(const Report::GridView &grid, CaptionLookup catalogue) : m_grid(grid), m_catalogue(std::move(catalogue)) {}
    QString fieldOf(const QString &fldName) const;  // "" when unknown
    Report::ColumnKind kindOf(const QString &fldName) const;
    // Only numbers (integers, money, decimals, floating point) may be summed.
    bool canSum(const QString &fldName) const;

private:
    const Report::GridView &m_grid;
    CaptionLookup m_catalogue;
};

// The catalogue lookup of a table ("PERSON" ...) in the current account:
// the field whose caption is given.
ReportFieldResolver::CaptionLookup CatalogueCaptionLookup(Database &db, const QString &tableSuffix, const QString &table);

// The message that stops a preview, or "" when it may go on. Without any
// printer installed the preview still opens: printing reports the missing
// printer.
QString CheckPrintable(const PrintReportDefinition &def, const Report::GridView &grid);

// Thrown when a column cannot be bound to a field.
class PrintReportError : public std::runtime_error {
public:
    explicit PrintReportError(const QString &m) : std::runtime_error(m.toStdString()), m_message(m) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The grid report of a definition. Throws PrintReportError.
Report::GridReport BuildPrintGridReport(const PrintReportDefinition &def, const Report::GridView &grid,
                                        const ReportFieldResolver &resolver,
                                        std::function<ReportMacroContext()> macroContext);
