#include "platform/spreadsheet/sheetreader.h"

#include "platform/spreadsheet/sheetgrid.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace sheetgrid {

void Grid::set(int row, int column, const QVariant &value)
{
    if (row < 1 || column < 1 || !value.isValid())
        return;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return;
    if (rows_.size() < size_t(row))
        rows_.resize(row);
    std::vector<QVariant> &cells = rows_[row - 1];
    if (cells.size() < size_t(column))
        cells.resize(column);
    cells[column - 1] = value;
    usedRows_ = std::max(usedRows_, row);
    usedColumns_ = std::max(usedColumns_, column);
}

QVariant Grid::get(int row, int column) const
{
    if (row < 1 || column < 1 || size_t(row) > rows_.size())
        return {};
    const std::vector<QVariant> &cells = rows_[row - 1];
    return size_t(column) <= cells.size() ? cells[column - 1] : QVariant();
}

void Grid::addMerge(const QRect &range)
{
    if (!range.isValid())
        return;
    merges_.append(range);
    for (int r = range.top(); r <= range.bottom() && size_t(r) <= rows_.size(); ++r) {
        std::vector<QVariant> &cells = rows_[r - 1];
        for (int c = range.left(); c <= range.right() && size_t(c) <= cells.size(); ++c) {
            if (r != range.top() || c != range.left())
                cells[c - 1] = QVariant();
        }
    }
    // The used area may have shrunk when the copies were the last cells.
    usedRows_ = usedColumns_ = 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        for (size_t c = 0; c < rows_[r].size(); ++c) {
            if (rows_[r][c].isValid()) {
                usedRows_ = int(r) + 1;
                usedColumns_ = std::max(usedColumns_, int(c) + 1);
            }
        }
    }
}

bool GridReader::start(QString *error)
{
    sheets_.clear();
    sheets_.resize(names_.size());
    if (names_.isEmpty()) {
        if (error)
            *error = QStringLiteral("文件中没有工作表: ") + fileName_;
        return false;
    }
    auto grid = std::make_unique<Grid>();
    if (!load(0, *grid, error))
        return false;
    sheets_[0] = std::move(grid);
    current_ = 0;
    return true;
}

bool GridReader::selectSheet(int index)
{
    if (index < 0 || index >= int(sheets_.size()))
        return false;
    if (!sheets_[index]) {
        auto grid = std::make_unique<Grid>();
        if (!load(index, *grid, nullptr))
            return false;
        sheets_[index] = std::move(grid);
    }
    current_ = index;
    return true;
}

const Grid &GridReader::current() const
{
    static const Grid empty;
    return current_ >= 0 && sheets_[current_] ? *sheets_[current_] : empty;
}

QDateTime fromDayNumber(double days)
{
    if (!std::isfinite(days) || days < -693593 || days > 2958465)
        return {};
    const qint64 seconds = std::llround(days * 86400.0);
    qint64 day = seconds / 86400;
    qint64 rest = seconds % 86400;
    if (rest < 0) {
        // Before day 0 the fraction still counts forward from midnight, as
        // the desktop encoding does: -1.25 is 1899-12-29 06:00.
        rest = -rest;
    }
    const QDate date = QDate(1899, 12, 30).addDays(day);
    return QDateTime(date, QTime(0, 0).addSecs(int(rest)));
}

}  // namespace sheetgrid

namespace {

bool hasBinaryBytes(const QByteArray &head)
{
    return head.contains('\0');
}

}  // namespace

std::unique_ptr<SheetReader> SheetReader::open(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile()) {
        if (error)
            *error = QStringLiteral("文件不存在: ") + fileName;
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件: ") + fileName + QStringLiteral(" (")
                + file.errorString() + QStringLiteral(")");
        return nullptr;
    }
    const QByteArray head = file.read(4096);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return sheetgrid::openXlsx(fileName, error);
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return sheetgrid::openXls(fileName, error);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if ((suffix == u"xls" || suffix == u"xlsx") && (head.isEmpty() || hasBinaryBytes(head))) {
        if (error)
            *error = QStringLiteral("文件已损坏或不是Excel文件: ") + fileName;
        return nullptr;
    }
    return sheetgrid::openText(fileName, error);
}

QString SheetReader::text(int row, int column) const
{
    const QVariant value = cell(row, column);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double: {
        const double d = value.toDouble();
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.date() == QDate(1899, 12, 30))
            return dt.time().toString(QStringLiteral("hh:mm:ss"));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

namespace {

QDateTime makeDateTime(int y, int mo, int d, int h, int mi, int s)
{
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime parseDateTimeText(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    // 2026-01-05 08:30[:15], 2026/1/5 8:30, 2026.1.5, 2026年1月5日 8:30, the date alone.
    static const QRegularExpression separated(QStringLiteral(
        "^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
        "(?:(?:\\s+|T)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?$"));
    QRegularExpressionMatch m = separated.match(text);
    if (m.hasMatch()) {
        return makeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    // 202601050830[15]
    static const QRegularExpression packed(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})?$"));
    m = packed.match(text);
    if (m.hasMatch()) {
        return makeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    return {};
}

}  // namespace

QDateTime SheetReader::dateTime(int row, int column) const
{
    const QVariant value = cell(row, column);
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::Double:
        return sheetgrid::fromDayNumber(value.toDouble());
    case QMetaType::QString:
        return parseDateTimeText(value.toString());
    default:
        return {};
    }
}

QStringList SheetReader::headerRow(int row) const
{
    QStringList out;
    for (int column = 1;; ++column) {
        const QString name = text(row, column);
        if (name.isEmpty())
            break;
        out.append(name);
    }
    return out;
}

int SheetReader::findColumn(const QString &name, int headerRow) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return 0;
    for (int column = 1;; ++column) {
        const QString header = text(headerRow, column);
        if (header.isEmpty())
            return 0;
        if (header.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return column;
    }
}

int FindExcelColumn(const QString &headerText, const SheetReader &sheet)
{
    int found = 0;
    const int columns = sheet.usedColumns();
    for (int column = 1; column <= columns; ++column) {
        const QString text = sheet.text(1, column).trimmed();
        if (text.isEmpty())
            break;
        if (text == headerText)
            found = column;
    }
    return found;
}
