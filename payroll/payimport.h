#pragma once

// 导入工资资料: the input items of a pay account taken from a spreadsheet
// (.xlsx, .xls or tab-separated text) into its members' person rows.
//
// The sheet's first row holds the headers; each input item may be mapped
// to one of them, and one header gives the value a row finds its person by
// (员工工号, 员工姓名 or 身份证号). The members are those of the pay account
// in the state the pay sheet shows (live or resigned), hidden ones by the
// books' rule.
//
// One file is one transaction: every row it stores or none, when the
// database refuses a row. A row is left out and listed, never ending the
// import, when its first cell is blank, when it names no member or several
// (two persons of one name), or when a mapped cell is empty, no number, or
// too large for its item. A cell longer than any field it can fill (the
// match value past its column's width, an amount past 40 characters) is
// refused by name before it is copied; the closing message lists at most 20
// rows a reason, each cut. Values are rounded to the item's decimals, half
// away from zero, exactly. The pay is not computed here: the closing
// message asks the clerk to compute it.

#include "core/personscope.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;
class SheetReader;

namespace Payroll {

// The person column a sheet row finds its person by.
enum class ImportMatch { EmpNo, Name, IdCard };

// One row of the column map (人事项目 → 文件项目).
struct ImportMapRow {
    QString code;     // emp_no, emp_name, sfz_no, or the input item's column (no brackets)
    QString caption;  // 员工工号 ..., or the item's name
    QString header;   // the sheet header mapped to it; empty for none (<空白>)
};

// Why a sheet row was not stored.
enum class ImportSkip { BlankFirstCell, NoMatchValue, Unknown, Several, BadValue, Repeated, TooLong };

struct SkippedImportRow {
    int row = 0;  // the sheet's row number
    ImportSkip why = ImportSkip::Unknown;
    QString text;  // the match value, or what is wrong with the value
};

struct PayImportRequest {
    QString payAccount;
    bool resigned = false;  // the pay sheet shows 离职人员
    ImportMatch match = ImportMatch::EmpNo;
    QList<ImportMapRow> map;
};

struct PayImportResult {
    bool ok = false;       // the file was read through and its rows committed
    QString failure;       // the refusal or the error when not ok: nothing stored
    QString matchHeader;   // the header persons were found by
    int dataRows = 0;      // sheet rows holding anything, below the headers
    int stored = 0;        // rows whose person row was written
    QList<SkippedImportRow> skipped;

    int skippedOf(ImportSkip why) const;
    // The closing message: the counts, then the rows left out by reason.
    // It says the import is done only when a row was stored.
    QString message() const;
};

class PayImport {
public:
    // canEdit: the pay sheet's edit right, checked again before writing.
    PayImport(Database &db, const QString &accountCode, bool canEdit,
              PersonScope::Hidden hidden = PersonScope::Hidden::Listed);

    static const QString kBlank;  // "<空白>"
    // A header longer than this is offered to no row: no item's name is as
    // long, and a sheet's long texts are not copied into the choices.
    static constexpr int kHeaderChars = 100;
    static QString matchColumn(ImportMatch match);
    static QString matchCaption(ImportMatch match);

    // The map of the pay account: the match row first, then its input items
    // by item_no, no header mapped yet.
    QList<ImportMapRow> columnMap(const QString &payAccount, ImportMatch match);
    // Every row whose caption equals a header exactly takes it; the others none.
    static void mapHeaders(QList<ImportMapRow> &map, const QStringList &headers);
    // Another match field: the match row takes its column and caption and
    // keeps its header.
    static void changeMatch(QList<ImportMapRow> &map, ImportMatch match);

    // After each sheet row: rows done and rows to do.
    void onProgress(std::function<void(int done, int total)> sink) { m_progress = std::move(sink); }

    // The first sheet of the reader, rows 2 to the last used one.
    PayImportResult importSheet(const PayImportRequest &request, const SheetReader &sheet);
    // The workbook, or nothing with "请选择EXCEL数据表格！" and the reader's
    // reason in *failure.
    static std::unique_ptr<SheetReader> openBook(const QString &path, QString *failure);
    // Opens the file first; a file that cannot be read stores nothing.
    PayImportResult importFile(const PayImportRequest &request, const QString &path);

private:
    Database &m_db;
    QString m_code;
    bool m_canEdit;
    PersonScope::Hidden m_hidden;
    std::function<void(int, int)> m_progress;
};

}  // namespace Payroll
