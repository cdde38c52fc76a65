#pragma once

#include <QList>
#include <QString>
#include <functional>

class GridSource;

// The file kinds of 资料导出, in the order of the dialog's list.
enum class ExportKind { Html, Text, Csv, TabText, Sylk, Xlsx };

struct ExportKindInfo {
    ExportKind kind;
    QString itemText;   // the list item
    QString filter;     // the save dialog's filter
    QString extension;  // default extension, without the dot
};
const QList<ExportKindInfo> &ExportKinds();
const ExportKindInfo &ExportKindOf(ExportKind kind);

struct ExportOptions {
    ExportKind kind = ExportKind::Xlsx;
    QString title = QStringLiteral("导出资料");
    bool showTitle = true;        // 显示抬头
    bool showHeader = true;       // 显示标题
    bool showRecordNumbers = false;  // 显示记录号
    bool selectedOnly = false;    // 只显示被选择的记录
    bool bestColumnFit = false;   // HTML: 以最合适的栏宽显示
    bool showCheckboxes = false;  // HTML: 显示或选按钮
    bool showUrls = false;        // HTML: 显示URL
    bool showColors = true;       // HTML: 显示表格背景颜色
    bool alternatingColors = true;  // HTML: 显示交互颜色
    int widthInches = 8;          // HTML: 输出宽度, 1..16

    int widthTwips() const { return widthInches * 1440; }
};

// Writes the rows of a source to a file of the chosen kind, in GBK (the
// spreadsheet in its own UTF-8). The file appears only when complete;
// false with the reason in *error otherwise.
bool WriteGridExport(const GridSource &source, const ExportOptions &options, const QString &fileName, QString *error);

// Cell text of a CSV or TAB line: in double quotes, quotes doubled.
QString QuotedField(const QString &text);
// True for a text that a spreadsheet may hold as a number without losing
// anything: at most 15 significant digits, no leading zero before digits.
bool IsSafeNumber(const QString &text, double *value);

