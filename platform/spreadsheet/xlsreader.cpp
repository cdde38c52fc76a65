// .xls (BIFF) through FreeXL, which hands dates over as text; each sheet is
// read once into a grid when it is first selected.

#include "platform/spreadsheet/sheetgrid.h"
#include "platform/spreadsheet/xlsdeclared.h"

#include <QFile>

#include <freexl.h>

namespace sheetgrid {

namespace {

// Turns an .xls workbook into a sheet reader whose cells are copied from FreeXL into a grid.
// Opening first weighs the declared sizes, then opens the library handle, turns away
// password-protected books and gathers the sheet names before handing over to start(). Loading a
// sheet selects it on that one shared handle and converts its cells one by one, so the handle must
// stay open as long as the reader lives. Library error codes pass through fail(), which words them
// for the user together with the file name; codes without a wording of their own count as a
// damaged structure.
QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("字符集无法转换");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("文件不完整,读到一半就结束了");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("不是有效的Excel(.xls)文件");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有Excel工作簿");
    default:
        // the library's own numbers mean nothing to a clerk
        return QStringLiteral("文件内部结构已损坏");
    }
}

class XlsReader : public GridReader {
public:
    // Also runs when openFile() fails part-way, since openXls() then drops the reader; the handle
    // is still null if the size check refused the file.
    ~XlsReader() override
    {
        if (handle_)
            freexl_close(handle_);
    }

    bool openFile(const QString &fileName, QString *error)
    {
        // Set before anything can fail, because the size check reads this path and the error texts
        // name it.
        fileName_ = fileName;
        // the library builds every declared cell as it opens the file
        if (!declaredSizeFits(error))
            return false;
        const int rc = freexl_open(QFile::encodeName(fileName).constData(), &handle_);
        if (rc != FREEXL_OK) {
            fail(error, rc);
            return false;
        }
        unsigned int password = 0;
        // The key asked for here doubles as the code given to fail(), which has a separate message
        // for it.
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
            && password == FREEXL_BIFF_OBFUSCATED) {
            fail(error, FREEXL_BIFF_PASSWORD);
            return false;
        }
        unsigned int count = 0;
        int check = freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned int i = 0; check == FREEXL_OK && i < count; ++i) {
            const char *name = nullptr;
            check = freexl_get_worksheet_name(handle_, (unsigned short)i, &name);
            // A sheet without a name still takes its place, so positions in names_ stay equal to
            // the library's sheet numbers.
            names_.append(name ? QString::fromUtf8(name) : QString());
        }
        if (check != FREEXL_OK) {
            fail(error, check);
            return false;
        }
        return start(error);
    }

protected:
    bool load(int index, Grid &grid, QString *error) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The selection is state of the handle, so it comes before the dimensions and cells, which
        // are read from the active sheet.
        int rc = freexl_select_active_worksheet(handle_, (unsigned short)index);
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(handle_, &rows, &columns);
        // Both loops stop at the first error, which leaves rc for the single check below; a failed
        // selection leaves rows at 0 and copies nothing.
        for (unsigned int r = 0; rc == FREEXL_OK && r < rows; ++r) {
            for (unsigned short c = 0; rc == FREEXL_OK && c < columns; ++c) {
                FreeXL_CellValue value;
                rc = freexl_get_cell_value(handle_, r, c, &value);
                // The library counts from 0 and the grid from 1: its cell (0, 0) lands at (1, 1).
                // A grid that refuses a cell ends the load with the grid's own reason.
                if (rc == FREEXL_OK && !grid.set(int(r) + 1, int(c) + 1, toVariant(value))) {
                    if (error)
                        *error = tooLarge(grid.fullReason(), fileName_);
                    return false;
                }
            }
        }
        if (rc != FREEXL_OK) {
            fail(error, rc);
            return false;
        }
        return true;
    }

private:
    // The cells the sheets declare, together within the cells a sheet may
    // hold; a file whose structure cannot be followed here is left to the
    // library, which says what is wrong with it.
    bool declaredSizeFits(QString *error) const
    {
        const DeclaredSheets declared = readDeclaredSheets(fileName_);
        qint64 total = 0;
        for (qsizetype i = 0; i < declared.sheets.size(); ++i) {
            const DeclaredSheet &sheet = declared.sheets.at(i);
            // Sheets of 1000×20 and 500×10 bring the total to 25000. The sheet named in the
            // message is the one that tips the total over, not necessarily the largest.
            total += sheet.cells();
            if (total > qint64(kMaxCells)) {
                if (error)
                    *error = tooLarge(QStringLiteral("第%1个工作表声明了%2行×%3列, 各工作表合计超过%4个单元格")
                                          .arg(i + 1)
                                          .arg(sheet.rows)
                                          .arg(sheet.columns)
                                          .arg(kMaxCells),
                                      fileName_);
                return false;
            }
        }
        return true;
    }

    static QVariant toVariant(const FreeXL_CellValue &value)
    {
        switch (value.type) {
        case FREEXL_CELL_INT:
            // Integers become doubles, so numeric cells reach the grid as one type.
            return double(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return value.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(value.value.text_value);
        case FREEXL_CELL_DATE:
            // A date gets midnight as its time: "2024-03-05" becomes 2024-03-05 00:00:00.
            return QDateTime(QDate::fromString(QString::fromLatin1(value.value.text_value), QStringLiteral("yyyy-MM-dd")),
                             QTime(0, 0));
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(QString::fromLatin1(value.value.text_value),
                                         QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case FREEXL_CELL_TIME:
            // A bare time is set on day zero of Excel's serial dates, so "06:30:00" becomes
            // 1899-12-30 06:30:00.
            return QDateTime(QDate(1899, 12, 30),
                             QTime::fromString(QString::fromLatin1(value.value.text_value), QStringLiteral("hh:mm:ss")));
        default:
            // Empty cells and other types become an invalid QVariant.
            return {};
        }
    }

    void fail(QString *error, int code) const
    {
        if (!error)
            return;
        if (code == FREEXL_BIFF_PASSWORD)
            *error = QStringLiteral("Excel文件有密码保护: ") + fileName_;
        else
            *error = damaged(freexlReason(code), fileName_);
    }

    // Owned by the reader and closed in its destructor.
    const void *handle_ = nullptr;
};

}  // namespace

std::unique_ptr<SheetReader> openXls(const QString &fileName, QString *error)
{
    auto reader = std::make_unique<XlsReader>();
    if (!reader->openFile(fileName, error))
        return nullptr;
    return reader;
}

}  // namespace sheetgrid
