/*
 * Turns a spreadsheet file into cells that can be asked for by row and column. SheetReader::open
 * picks a format reader from the file's first bytes; in a reader built on GridReader, start()
 * loads the first sheet and selectSheet() the others on demand, both through loadSheet(). A Grid
 * collects cells with set() and merged ranges with addMerge(), and finish() must run before
 * lookups, which rely on its sorted list without repeats. The grids of one reader charge a shared
 * BookMemory. The text, date and header helpers at the end work through the virtual cell() and so
 * serve any format.
 */
#include "platform/spreadsheet/sheetreader.h"

#include "platform/spreadsheet/sheetgrid.h"

#include "kernel/texthelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace sheetgrid {

QString damaged(const QString &why, const QString &fileName)
{
    return QStringLiteral("文件已损坏或太大: ") + why + QStringLiteral(" (") + fileName + QStringLiteral(")");
}

QString tooLarge(const QString &why, const QString &fileName)
{
    return QStringLiteral("文件太大: ") + why + QStringLiteral(" (") + fileName + QStringLiteral(")");
}

// The reason comes from the error state that the failed open left in `file`, so call this before
// that object is closed or opened again.
QString cannotOpen(const QString &fileName, const QFileDevice &file)
{
    QString why;
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        why = QStringLiteral("没有读取权限");
        break;
    case QFileDevice::ReadError:
        why = QStringLiteral("读取出错");
        break;
    default:
        why = QStringLiteral("文件正被占用或不能读取");
        break;
    }
    return QStringLiteral("无法打开文件: ") + fileName + QStringLiteral(" (") + why + QStringLiteral(")");
}

// A refused request leaves the total as it was, so a smaller one may still fit; one that lands
// exactly on the limit is granted.
bool BookMemory::take(qint64 bytes)
{
    if (used_ + bytes > kMaxBookBytes)
        return false;
    used_ += bytes;
    return true;
}

QString BookMemory::refusal()
{
    return QStringLiteral("字符串和单元格合计占用内存超过%1MB").arg(kMaxBookBytes >> 20);
}

// An estimate, not a measurement: with a 24-byte QString, a text of 10 characters counts as 24 +
// 16 + 2 * 11 = 62 bytes.
qint64 BookMemory::textBytes(qsizetype chars)
{
    // the handle, the shared block's header, the characters and their end
    return qint64(sizeof(QString)) + 16 + 2 * (qint64(chars) + 1);
}

// True means loading may go on, not that something was stored: positions below 1, invalid values
// and empty texts are passed over, so a loader can hand in fields unchecked. False means the grid
// is full, and fullReason() tells which limit was hit. With `counted`, a text adds nothing beyond
// the charge for its cell.
bool Grid::set(int row, int column, const QVariant &value, bool counted)
{
    if (row < 1 || column < 1 || !value.isValid())
        return true;
    const bool text = value.typeId() == QMetaType::QString;
    if (text && value.toString().isEmpty())
        return true;
    // Cells are only appended here, so a position written twice takes two places of the limit
    // until finish() drops the earlier one.
    if (cells_.size() >= kMaxCells)
        return false;
    // the cell and the room the list keeps for more, and a text of its own
    const qint64 bytes = 2 * qint64(sizeof(Cell)) + (text && !counted ? BookMemory::textBytes(value.toString().size()) : 0);
    // Without a BookMemory only the cell count limits the grid. The flag is what lets fullReason()
    // tell the two limits apart.
    if (memory_ && !memory_->take(bytes)) {
        memorySpent_ = true;
        return false;
    }
    cells_.push_back(Cell{key(row, column), value});
    return true;
}

QString Grid::fullReason() const
{
    return memorySpent_ ? BookMemory::refusal() : QStringLiteral("超过%1个单元格").arg(kMaxCells);
}

// A binary search on the key, which holds the row in its upper 32 bits and the column in the
// lower, so order by key is order by row, then column. The answer is reliable only after finish()
// has sorted the list.
QVariant Grid::get(int row, int column) const
{
    if (row < 1 || column < 1)
        return {};
    const qint64 wanted = key(row, column);
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), wanted,
                                     [](const Cell &c, qint64 k) { return c.key < k; });
    return it != cells_.end() && it->key == wanted ? it->value : QVariant();
}

// Comparing with the last row found is enough, because a row's cells stand together in the sorted
// list: A1, C1 and B4 give 1 and 4.
QList<int> Grid::filledRows() const
{
    QList<int> rows;
    for (const Cell &c : cells_) {
        const int row = int(c.key >> 32);
        if (rows.isEmpty() || rows.last() != row)
            rows.append(row);
    }
    return rows;
}

QList<int> Grid::filledColumns(int row) const
{
    QList<int> columns;
    if (row < 1)
        return columns;
    // Columns start at 1, so key(row, 0) sorts before the row's first cell. For an empty row the
    // search lands on a later row, or the end, and the loop stops at once.
    auto it = std::lower_bound(cells_.begin(), cells_.end(), key(row, 0),
                               [](const Cell &c, qint64 k) { return c.key < k; });
    for (; it != cells_.end() && int(it->key >> 32) == row; ++it)
        columns.append(int(it->key & 0xFFFFFFFF));
    return columns;
}

void Grid::addMerge(const QRect &range)
{
    // applyMerges() counts on left <= right and top <= bottom, so an inverted range must not get
    // in.
    if (range.isValid())
        merges_.append(range);
}

// The order of steps matters: sort, drop repeats, blank the covered cells, remove them, and only
// then measure, so that a value hidden under a merge does not widen the used range. On false the
// grid is left half done and has to be thrown away, as loadSheet() does.
bool Grid::finish(QString *why)
{
    const auto byKey = [](const Cell &a, const Cell &b) { return a.key < b.key; };
    // The sort must be stable: equal keys keep the order they were written in, which makes the
    // last of a run the latest value.
    if (!std::is_sorted(cells_.begin(), cells_.end(), byKey))
        std::stable_sort(cells_.begin(), cells_.end(), byKey);
    // Of a cell written twice the later value stands: keep the last of each run.
    auto out = cells_.begin();
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        // `out` never passes `it`, so the neighbour looked at here has not been moved yet. For A1
        // = a, A1 = b, B1 = c, the first is skipped and the other two move down one place.
        if (std::next(it) != cells_.end() && std::next(it)->key == it->key)
            continue;
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    cells_.erase(out, cells_.end());
    if (!applyMerges(why))
        return false;
    cells_.erase(std::remove_if(cells_.begin(), cells_.end(), [](const Cell &c) { return !c.value.isValid(); }),
                 cells_.end());
    cells_.shrink_to_fit();
    usedRows_ = usedColumns_ = 0;
    for (const Cell &c : cells_) {
        usedRows_ = std::max(usedRows_, int(c.key >> 32));
        usedColumns_ = std::max(usedColumns_, int(c.key & 0xFFFFFFFF));
    }
    return true;
}

// One pass down the rows: the ranges that reach the current row are kept by
// their first column, so each cell finds the one range that may cover it.
// Ranges that end above the row are dropped as they are met.
bool Grid::applyMerges(QString *why)
{
    if (merges_.isEmpty())
        return true;
    std::vector<QRect> ranges(merges_.begin(), merges_.end());
    std::sort(ranges.begin(), ranges.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // Neighbouring copies of one range are reduced to one; otherwise the range would be reported
    // as overlapping itself.
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    // No two ranges in this map share a column, because enter() clears or refuses whatever stands
    // in a newcomer's columns. That is why the lookups need to step back by one range only.
    std::map<int, QRect> active;
    size_t next = 0;
    const auto refName = [](const QRect &r) {
        const auto cell = [](int row, int column) {
            QString letters;
            // Column letters have no zero digit, hence the c - 1: 28 gives B, then (28 - 1) / 26 =
            // 1 gives A, so AB.
            for (int c = column; c > 0; c = (c - 1) / 26)
                letters.prepend(QChar(u'A' + (c - 1) % 26));
            return letters + QString::number(row);
        };
        return cell(r.top(), r.left()) + u':' + cell(r.bottom(), r.right());
    };
    // Brings in the ranges that start on or above `row`.
    const auto enter = [&](qint64 row) {
        for (; next < ranges.size() && ranges[next].top() <= row; ++next) {
            const QRect &r = ranges[next];
            // Starts at the nearest range that begins at or left of r, as it may reach into r's
            // columns, and walks right. With A1:B2 active and B2:C3 coming in, the first reaches
            // column 2 and row 2, so it is neither beside nor above the second, and the pair is
            // reported.
            auto it = active.upper_bound(r.left());
            if (it != active.begin())
                --it;
            while (it != active.end() && it->first <= r.right()) {
                if (it->second.right() < r.left()) {
                    ++it;
                } else if (it->second.bottom() < r.top()) {
                    it = active.erase(it);
                } else {
                    if (why)
                        *why = QStringLiteral("合并单元格%1与%2重叠").arg(refName(it->second), refName(r));
                    return false;
                }
            }
            active[r.left()] = r;
        }
        return true;
    };
    for (Cell &c : cells_) {
        const int row = int(c.key >> 32);
        const int column = int(c.key & 0xFFFFFFFF);
        if (!enter(row))
            return false;
        auto it = active.upper_bound(column);
        if (it == active.begin())
            continue;
        --it;
        const QRect &r = it->second;
        // Rows only increase, so a range that ended above can go for good, and no other active
        // range covers this column.
        if (r.bottom() < row) {
            active.erase(it);
            continue;
        }
        // Blanked, not erased, as the loop is walking this list; finish() removes the cell
        // afterwards. With A1:B2 merged, a value in B2 goes and one in A1 stays.
        if (column <= r.right() && (row != r.top() || column != r.left()))
            c.value = QVariant();
    }
    // Ranges that start below the last cell have not been entered yet; taking them in now checks
    // them for overlap too.
    return enter(std::numeric_limits<qint64>::max());
}

// countIn() comes before load() so that cells are charged as they are added, and finish() after
// it. A failing load() gives its own message, while overlapping merges and exhausted memory get
// theirs here. `error` may be null.
std::unique_ptr<Grid> GridReader::loadSheet(int index, QString *error)
{
    try {
        auto grid = std::make_unique<Grid>();
        grid->countIn(&memory_);
        if (!load(index, *grid, error))
            return nullptr;
        QString why;
        if (!grid->finish(&why)) {
            if (error)
                *error = damaged(why, fileName_);
            return nullptr;
        }
        return grid;
    } catch (const std::bad_alloc &) {
        if (error)
            *error = damaged(QStringLiteral("内存不足"), fileName_);
        return nullptr;
    }
}

// `names_` must be filled first, as it sets the size of both lists. Loading the first sheet at
// once makes an unreadable file fail on opening, with a reason; the others wait for selectSheet().
bool GridReader::start(QString *error)
{
    sheets_.clear();
    sheets_.resize(names_.size());
    refused_.assign(names_.size(), false);
    if (names_.isEmpty()) {
        if (error)
            *error = QStringLiteral("文件中没有工作表: ") + fileName_;
        return false;
    }
    std::unique_ptr<Grid> grid = loadSheet(0, error);
    if (!grid)
        return false;
    sheets_[0] = std::move(grid);
    current_ = 0;
    return true;
}

// A loaded grid is kept, and a failed load is noted in `refused_`, so neither is read again by a
// later call. `current_` moves only at the end, which is what keeps the earlier sheet chosen on
// failure.
bool GridReader::selectSheet(int index)
{
    if (index < 0 || index >= int(sheets_.size()))
        return false;
    if (!sheets_[index]) {
        if (refused_[index])
            return false;
        std::unique_ptr<Grid> grid = loadSheet(index, nullptr);
        if (!grid) {
            refused_[index] = true;
            return false;
        }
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
    // The limits stand for 0001-01-01 and 9999-12-31. The test has to come before llround(), whose
    // result is unspecified for a value that does not fit.
    if (!std::isfinite(days) || days < -693593 || days > 2958465)
        return {};
    // Rounding before the split lets a time just short of midnight carry into the next day:
    // 1.999999 gives 172800 seconds, day 2 at 00:00:00. 1.25 gives 108000 seconds, day 1 at 06:00.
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
            *error = sheetgrid::cannotOpen(fileName, file);
        return nullptr;
    }
    // The openers are given the name and not this handle, so the file is closed once its head is
    // read.
    const QByteArray head = file.read(4096);
    file.close();
    try {
        if (head.startsWith("PK\x03\x04"))
            return sheetgrid::openXlsx(fileName, error);
        if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return sheetgrid::openXls(fileName, error);
    } catch (const std::bad_alloc &) {
        if (error)
            *error = sheetgrid::damaged(QStringLiteral("内存不足"), fileName);
        return nullptr;
    }
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Only names that claim to be Excel are held to this: an empty a.xls is refused, while an
    // empty a.txt goes on to openText().
    if ((suffix == u"xls" || suffix == u"xlsx") && (head.isEmpty() || hasBinaryBytes(head))) {
        if (error)
            *error = QStringLiteral("文件已损坏或不是Excel文件: ") + fileName;
        return nullptr;
    }
    return sheetgrid::openText(fileName, error);
}

// A reader that keeps no list of its cells looks at each one.
QList<int> SheetReader::filledRows() const
{
    QList<int> rows;
    // filledColumns() is virtual, so a reader that overrides it alone speeds this up too;
    // otherwise cell() is called for the whole used range.
    for (int r = 1; r <= usedRows(); ++r)
        if (!filledColumns(r).isEmpty())
            rows.append(r);
    return rows;
}

QList<int> SheetReader::filledColumns(int row) const
{
    QList<int> columns;
    for (int c = 1; c <= usedColumns(); ++c)
        if (cell(row, c).isValid())
            columns.append(c);
    return columns;
}

QString SheetReader::text(int row, int column) const
{
    const QVariant value = cell(row, column);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Fifteen digits hide binary rounding: 0.1 + 0.2 gives 0.3, and 5.0 gives 5. From 1e15
        // upwards the exponent form appears, as 1e+15.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Day 0 is tested first, so that a time alone at midnight shows as 00:00:00 and not as the
        // date 1899-12-30.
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

// Dates and times that do not exist are refused, not rolled over: 2026-02-30 or 24:00 gives an
// invalid QDateTime.
QDateTime makeDateTime(int y, int mo, int d, int h, int mi, int s)
{
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// A group that took no part in the match captures nothing and toInt() makes it 0, so a date alone
// is midnight and 202601050830 becomes 2026-01-05 08:30:00. Fractions of a second are matched but
// dropped. Eight digits alone, as in 20260105, match neither pattern.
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
    case QMetaType::QString: {
        // no date-time is written in more characters: a longer text is not
        // copied to be looked at
        constexpr int kLongest = 64;
        const QString raw = value.toString();
        // At most 64 + 1024 = 1088 characters are looked through, however long the cell is. The
        // raw size is tested next, as a longer text could still begin like a date.
        const QStringView text = QStringView(raw).first(std::min<qsizetype>(raw.size(), kLongest + kBlankRoom)).trimmed();
        if (raw.size() > kLongest + kBlankRoom || text.size() > kLongest)
            return {};
        return parseDateTimeText(text.toString());
    }
    default:
        return {};
    }
}

// A cell of blanks only is not empty, so it is kept and does not end the row.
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

// Names left out leave no gap, so an index in the list is not a column number: headers A, a blank
// text and B give A and B, with B at index 1 though it stands in column 3.
QStringList SheetReader::headerNames(int width, int row) const
{
    QStringList out;
    for (int column = 1;; ++column) {
        const QString name = text(row, column);
        if (name.isEmpty())
            break;
        const FieldText field = fieldText(row, column, width);
        if (!field.tooLong && !field.text.isEmpty())
            out.append(field.text);
    }
    return out;
}

// For width 10, a raw text of 1034 characters is still trimmed and fits if 10 or fewer remain; one
// of 1035 is too long even when it is all blanks. Callers must test `tooLong` before storing
// `text`, which then holds only a cut start.
SheetReader::FieldText SheetReader::fieldText(int row, int column, int width) const
{
    // the cell's own text, shared: a long one is measured, not copied
    const QString raw = text(row, column);
    const QStringView whole(raw);
    if (raw.size() > qsizetype(width) + kBlankRoom)
        return {CutForMessage(whole.first(std::min<qsizetype>(whole.size(), kBlankRoom)).trimmed()), true};
    const QStringView trimmed = whole.trimmed();
    if (trimmed.size() > width)
        return {CutForMessage(trimmed), true};
    return {trimmed.toString(), false};
}

bool SheetReader::isBlank(int row, int column) const
{
    const QString raw = text(row, column);
    return raw.size() <= kBlankRoom && QStringView(raw).trimmed().isEmpty();
}

int SheetReader::findColumn(const QString &name, int headerRow) const
{
    const QStringView wanted = QStringView(name).trimmed();
    // A blank name would otherwise match the first header made of blanks only.
    if (wanted.isEmpty())
        return 0;
    for (int column = 1;; ++column) {
        const QString header = text(headerRow, column);
        if (header.isEmpty())
            return 0;
        // a view: a header row of long texts is compared, not copied
        if (QStringView(header).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return column;
    }
}

// Unlike findColumn(), this stops at a header of blanks only and lets a later match replace an
// earlier one: Qty in columns 1 and 2 gives 2 here and 1 there. `headerText` itself is not
// trimmed, so blanks around it prevent a match.
int FindExcelColumn(const QString &headerText, const SheetReader &sheet)
{
    int found = 0;
    const int columns = sheet.usedColumns();
    for (int column = 1; column <= columns; ++column) {
        const QString raw = sheet.text(1, column);
        const QStringView text = QStringView(raw).trimmed();
        if (text.isEmpty())
            break;
        if (text == headerText)
            found = column;
    }
    return found;
}
