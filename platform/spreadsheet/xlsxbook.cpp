#include "platform/spreadsheet/xlsxbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

struct XlsxBook::Impl {
    QString target;
    QString temp;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *bold = nullptr;
    lxw_format *text = nullptr;  // "@", in the text font
    QHash<int, lxw_format *> numberFormats;  // by decimals
    QHash<QPair<QByteArray, int>, lxw_format *> styles;  // by format code and alignment
    // the format of a cell as a report printed it; null for the plain cell
    lxw_format *style(const QByteArray &code, Align align)
    {
        if (code.isEmpty() && align == Align::General)
            return nullptr;
        lxw_format *&f = styles[qMakePair(code, int(align))];
        if (!f) {
            f = workbook_add_format(book);
            if (!code.isEmpty())
                format_set_num_format(f, code.constData());
            switch (align) {
            case Align::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
            case Align::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
            case Align::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
            case Align::General: break;
            }
        }
        return f;
    }
    QByteArray tmpdir;
    bool failed = false;
    // the cells written, as the sheet must hold them: a cell written twice
    // in its row is one
    qint64 cells = 0;  // in the rows before the current one
    int row = -1;
    QSet<int> columns;  // of the current row
    void written(int r, int column)
    {
        if (r != row) {
            cells += columns.size();
            columns.clear();
            row = r;
        }
        columns.insert(column);
    }
    qint64 cellsWritten() const { return cells + columns.size(); }
    QString refused;  // why the file was not even begun
};

QString FileWriteRefusal(const QString &fileName)
{
    // by its write bits, not by whether this login could write it anyway
    // (root can): a file the clerk marked read-only stays as it is
    const QFileInfo info(fileName);
    if (info.exists() && info.isFile()
        && !(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return QStringLiteral("文件是只读的,不能覆盖");
    if (info.isDir())
        return WriteFailureReason(EISDIR);
    if (!QFileInfo(info.absolutePath()).isDir())
        return WriteFailureReason(ENOENT);
    return QString();
}

QString WriteFailureReason(int code)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EDQUOT:
        return QStringLiteral("磁盘配额已用完");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有写入权限");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹,不能写成文件");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EFBIG:
        return QStringLiteral("文件超过了系统允许的大小");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件太多");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        return QStringLiteral("写入文件时出错");
    }
}

QString WriteFailureText(const QString &fileName, const QString &why)
{
    return QStringLiteral("无法写入文件: %1\n%2").arg(fileName, why);
}

namespace {

// Writes the bytes whole and makes them durable; the errno of the first
// failure, 0 when written.
int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The zip entry as a device, for the XML reader.
class ZipEntry : public QIODevice {
public:
    explicit ZipEntry(zip_file_t *file) : file_(file) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    ~ZipEntry() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(maxSize));
        if (n < 0)
            failed_ = true;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *file_;
    bool failed_ = false;
};

// Whether the sheet's XML is sound to its end and holds the cells written:
// the library writes the rows to a file of its own first and copies what it
// finds there, so rows lost to a failed write leave a sound zip short of
// them.
bool sheetHoldsItsCells(zip_file_t *file, qint64 cells)
{
    ZipEntry entry(file);
    QXmlStreamReader x(&entry);
    qint64 found = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c")
            ++found;
    }
    return !x.hasError() && !entry.failed() && found == cells;
}

// Whether the finished book on disk is whole: made durable, its zip's
// directory found at its end, every entry inflating to its checksum, and
// its sheet holding every cell written. The writing library does not report every failed write (the
// last bytes of the file among them), so a book cut short by the file-size
// limit or a full disk is found here, before it replaces anything. 0 when
// whole, else the errno that best says why not.
int bookIsWhole(const QString &fileName, const QByteArray &tmpdir, qint64 cells, int written)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int code = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (code != 0)
        return code;
    int zipCode = 0;
    // (the library's zip64 records fail libzip's strict consistency check,
    // so the directory is taken as found and each entry read to its end)
    zip_t *zip = zip_open(name.constData(), ZIP_RDONLY, &zipCode);
    bool whole = zip != nullptr;
    if (zip) {
        char buffer[64 * 1024];
        int sheets = 0;
        const zip_int64_t entries = zip_get_num_entries(zip, 0);
        for (zip_int64_t i = 0; whole && i < entries; ++i) {
            zip_file_t *entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
            if (!entry) {
                whole = false;
                break;
            }
            if (qstrcmp(zip_get_name(zip, zip_uint64_t(i), 0), "xl/worksheets/sheet1.xml") == 0) {
                sheets += 1;
                whole = sheetHoldsItsCells(entry, cells);
                continue;
            }
            zip_int64_t n = 0;
            while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            }
            whole = n == 0;
            zip_fclose(entry);
        }
        whole = whole && sheets == 1;
        zip_discard(zip);
    }
    if (whole)
        return 0;
    // cut short: on a full disk (the book's or the library's own files'),
    // at the file-size limit, or for a reason the failed write left in errno
    struct statvfs fs {};
    for (const QByteArray &folder : {name, tmpdir})
        if (::statvfs(folder.constData(), &fs) == 0 && fs.f_bavail == 0)
            return ENOSPC;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return EFBIG;
    return written != 0 ? written : EIO;
}

bool renameFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

namespace {

const QString kStagingPrefix = QStringLiteral(".attend-export-");
const char kJournal[] = "journal";

std::function<void(const char *, int)> &stepHook()
{
    static std::function<void(const char *, int)> hook;
    return hook;
}

void step(const char *what, int index)
{
    if (stepHook())
        stepHook()(what, index);
}

// The staged new file of entry `index`, and the older file kept beside it.
QString stagedName(const QString &staging, int index)
{
    return staging + QStringLiteral("/%1").arg(index);
}

QString olderName(const QString &staging, int index)
{
    return staging + QStringLiteral("/old-%1").arg(index);
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The targets a journal names, by entry, as the folder's files.
std::vector<QString> readJournal(const QString &staging, const QString &folder)
{
    std::vector<QString> targets;
    QFile journal(staging + u'/' + QLatin1String(kJournal));
    if (!journal.open(QIODevice::ReadOnly))
        return targets;
    for (const QByteArray &line : journal.readAll().split('\n')) {
        if (!line.isEmpty())
            targets.push_back(folder + u'/' + QFile::decodeName(QByteArray::fromHex(line)));
    }
    return targets;
}

// Undoes a switch part-way: each target that took its new file gets its
// older file back (or loses the new one where there was none); the staged
// files that never moved are left for the staging folder's removal.
void undoSwitch(const QString &staging, const std::vector<QString> &targets)
{
    for (int i = int(targets.size()) - 1; i >= 0; --i) {
        if (QFileInfo::exists(stagedName(staging, i)))
            continue;
        if (QFileInfo::exists(olderName(staging, i)))
            renameFile(olderName(staging, i), targets[i]);
        else
            QFile::remove(targets[i]);
    }
}

// Moves every staged file of the journal to its target, in order; the
// errno and the entry of the first that cannot, 0 when all did.
int runSwitch(const QString &staging, const std::vector<QString> &targets, int *failedAt)
{
    for (int i = 0; i < int(targets.size()); ++i) {
        const QString staged = stagedName(staging, i);
        if (!QFileInfo::exists(staged))
            continue;  // moved before an interruption
        const QByteArray target = QFile::encodeName(targets[i]);
        struct stat st {};
        if (!QFileInfo::exists(olderName(staging, i)) && ::lstat(target.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            // the older file is kept (a second link, or the file itself
            // where the file system has no links) until every new one has
            // its name
            const QByteArray older = QFile::encodeName(olderName(staging, i));
            if (::link(target.constData(), older.constData()) != 0 && std::rename(target.constData(), older.constData()) != 0) {
                *failedAt = i;
                return errno;
            }
        }
        if (!renameFile(staged, targets[i])) {
            *failedAt = i;
            return errno;
        }
        step("renamed", i);
    }
    return 0;
}

void removeStaging(const QString &staging)
{
    QDir(staging).removeRecursively();
}

}  // namespace

WholeFiles::WholeFiles() = default;

WholeFiles::~WholeFiles()
{
    if (!m_staging.isEmpty())
        removeStaging(m_staging);
    if (m_lock >= 0)
        ::close(m_lock);
}

void WholeFiles::setStepHook(std::function<void(const char *, int)> hook)
{
    stepHook() = std::move(hook);
}

void WholeFiles::finishInterrupted(const QString &folder)
{
    const QDir dir(folder);
    const QStringList found = dir.entryList({kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : found) {
        const QString staging = dir.filePath(name);
        // a staging folder whose export still runs is held locked by it
        const int fd = ::open(QFile::encodeName(staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // with its journal the switch had begun: it is finished, or undone
        // where a file cannot take its name; without, the older set stands
        const std::vector<QString> targets = readJournal(staging, dir.absolutePath());
        int failedAt = -1;
        if (!targets.empty() && runSwitch(staging, targets, &failedAt) != 0)
            undoSwitch(staging, targets);
        removeStaging(staging);
        ::close(fd);
    }
}

QString WholeFiles::add(const QString &fileName, const QByteArray &bytes)
{
    if (const QString refused = FileWriteRefusal(fileName); !refused.isEmpty())
        return WriteFailureText(fileName, refused);
    const QString folder = QFileInfo(fileName).absolutePath();
    if (m_staging.isEmpty()) {
        // what an interrupted export left in the folder goes first
        finishInterrupted(folder);
        QByteArray pattern = QFile::encodeName(folder + u'/' + kStagingPrefix + QStringLiteral("XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            return WriteFailureText(fileName, WriteFailureReason(errno));
        m_staging = QFile::decodeName(pattern);
        m_folder = folder;
        m_lock = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_lock >= 0)
            ::flock(m_lock, LOCK_EX);
    } else if (folder != m_folder) {
        // one folder's files switch together
        return WriteFailureText(fileName, WriteFailureReason(EXDEV));
    }
    // each file is written and closed as it comes: a thousand pages hold
    // no more files open than one
    struct stat older {};
    const bool hasOlder = ::stat(QFile::encodeName(fileName).constData(), &older) == 0 && S_ISREG(older.st_mode);
    const QString staged = stagedName(m_staging, int(m_files.size()));
    const int fd = ::open(QFile::encodeName(staged).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          hasOlder ? 0600 : 0666);
    if (fd < 0)
        return WriteFailureText(fileName, WriteFailureReason(errno));
    if (hasOlder)
        ::fchmod(fd, older.st_mode & 07777);
    int code = writeAll(fd, bytes);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        QFile::remove(staged);
        return WriteFailureText(fileName, WriteFailureReason(code));
    }
    m_files.push_back(fileName);
    step("written", int(m_files.size()) - 1);
    return QString();
}

QString WholeFiles::commit()
{
    if (m_files.empty())
        return QString();
    const std::vector<QString> targets = m_files;
    const auto fail = [&](const QString &target, int code) {
        removeStaging(m_staging);
        m_staging.clear();
        m_files.clear();
        return WriteFailureText(target, WriteFailureReason(code));
    };
    // the journal names the set: from the moment it stands, an interrupted
    // switch is finished by the next export into the folder, never left half
    QByteArray lines;
    for (const QString &target : targets)
        lines += QFile::encodeName(QFileInfo(target).fileName()).toHex() + '\n';
    const QString journalTemp = m_staging + QStringLiteral("/journal.new");
    const int fd = ::open(QFile::encodeName(journalTemp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(targets.front(), errno);
    int code = writeAll(fd, lines);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && !renameFile(journalTemp, m_staging + u'/' + QLatin1String(kJournal)))
        code = errno;
    if (code == 0 && !syncFolder(m_staging))
        code = errno;
    if (code != 0)
        return fail(targets.front(), code);
    step("journal", 0);
    int failedAt = -1;
    if (const int switchCode = runSwitch(m_staging, targets, &failedAt); switchCode != 0) {
        undoSwitch(m_staging, targets);
        return fail(targets[failedAt], switchCode);
    }
    syncFolder(m_folder);
    removeStaging(m_staging);
    m_staging.clear();
    m_files.clear();
    return QString();
}

QString WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    WholeFiles file;
    if (const QString failure = file.add(fileName, bytes); !failure.isEmpty())
        return failure;
    return file.commit();
}

XlsxBook::XlsxBook(const QString &fileName, const QString &sheetName) : d(std::make_unique<Impl>())
{
    d->target = fileName;
    const QFileInfo info(fileName);
    d->refused = FileWriteRefusal(fileName);
    if (!d->refused.isEmpty())
        return;
    // a free name in the target's folder for the unfinished file
    {
        QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
        if (!reserve.open()) {
            d->refused = WriteFailureReason(errno);
            return;
        }
        d->temp = reserve.fileName();
    }
    d->tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    d->book = workbook_new_opt(QFile::encodeName(d->temp).constData(), &options);
    if (!d->book)
        return;
    const QByteArray name = sheetName.isEmpty() ? QByteArray() : sheetName.toUtf8();
    d->sheet = workbook_add_worksheet(d->book, name.isEmpty() ? nullptr : name.constData());
    d->bold = workbook_add_format(d->book);
    format_set_bold(d->bold);
}

XlsxBook::~XlsxBook()
{
    if (d->book) {
        workbook_close(d->book);
        d->book = nullptr;
        QFile::remove(d->temp);
    }
}

bool XlsxBook::isOpen() const
{
    return d->book && d->sheet;
}

void XlsxBook::setColumnWidth(int column, double chars)
{
    if (isOpen())
        worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column), chars, nullptr);
}

void XlsxBook::writeString(int row, int column, const QString &text, bool bold)
{
    if (!isOpen() || text.isEmpty())
        return;
    if (worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                               bold ? d->bold : nullptr)
        != LXW_NO_ERROR)
        d->failed = true;
    else
        d->written(row, column);
}

static lxw_format *textFormat(lxw_workbook *book, lxw_format *&format)
{
    if (!format) {
        format = workbook_add_format(book);
        format_set_num_format(format, "@");
    }
    return format;
}

void XlsxBook::setTextFont(const QString &name, double points)
{
    if (!d->book)
        return;
    lxw_format *f = textFormat(d->book, d->text);
    format_set_font_name(f, name.toUtf8().constData());
    format_set_font_size(f, points);
}

void XlsxBook::writeText(int row, int column, const QString &text)
{
    if (!isOpen())
        return;
    lxw_format *f = textFormat(d->book, d->text);
    // an empty text still carries the format, for what the user types later
    const lxw_error result = text.isEmpty()
        ? worksheet_write_blank(d->sheet, lxw_row_t(row), lxw_col_t(column), f)
        : worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), f);
    if (result != LXW_NO_ERROR)
        d->failed = true;
    else
        d->written(row, column);
}

void XlsxBook::writeNumber(int row, int column, double value)
{
    writeNumber(row, column, value, -1);
}

void XlsxBook::writeNumber(int row, int column, double value, int decimals)
{
    if (!isOpen())
        return;
    lxw_format *format = nullptr;
    if (decimals >= 0) {
        format = d->numberFormats.value(decimals);
        if (!format) {
            format = workbook_add_format(d->book);
            format_set_num_format(format, XlsxNumberFormat(decimals).constData());
            d->numberFormats.insert(decimals, format);
        }
    }
    if (worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, format) != LXW_NO_ERROR)
        d->failed = true;
    else
        d->written(row, column);
}

void XlsxBook::writeString(int row, int column, const QString &text, Align align)
{
    if (!isOpen() || text.isEmpty())
        return;
    if (worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                               d->style(QByteArray(), align))
        != LXW_NO_ERROR)
        d->failed = true;
    else
        d->written(row, column);
}

void XlsxBook::writeNumber(int row, int column, double value, const QByteArray &formatCode, Align align)
{
    if (!isOpen())
        return;
    if (worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, d->style(formatCode, align))
        != LXW_NO_ERROR)
        d->failed = true;
    else
        d->written(row, column);
}

QByteArray XlsxNumberFormat(int decimals)
{
    QByteArray f("0");
    if (decimals > 0)
        f += '.' + QByteArray(qMin(decimals, 30), '0');
    return f;
}

bool XlsxBook::close(QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = WriteFailureText(d->target, why);
        return false;
    };
    if (!d->book)
        return fail(d->refused.isEmpty() ? WriteFailureReason(errno) : d->refused);
    if (!d->sheet) {
        // a book without its sheet is no export
        workbook_close(d->book);
        d->book = nullptr;
        QFile::remove(d->temp);
        return fail(WriteFailureReason(0));
    }
    errno = 0;
    const lxw_error result = workbook_close(d->book);
    const int written = errno;
    d->book = nullptr;
    if (result != LXW_NO_ERROR || d->failed) {
        QFile::remove(d->temp);
        // the library's own texts ("Zip generic error ZIP_ERRNO") mean
        // nothing to a clerk: the system's error number says what happened
        return fail(WriteFailureReason(written));
    }
    // the library said it finished: the file is checked whole all the same
    if (const int code = bookIsWhole(d->temp, d->tmpdir, d->cellsWritten(), written); code != 0) {
        QFile::remove(d->temp);
        return fail(WriteFailureReason(code));
    }
    // a file made read-only meanwhile is not replaced either
    const QString refused = FileWriteRefusal(d->target);
    if (!refused.isEmpty()) {
        QFile::remove(d->temp);
        return fail(refused);
    }
    // the finished file takes the target's place in one step
    if (std::rename(QFile::encodeName(d->temp).constData(), QFile::encodeName(d->target).constData()) != 0) {
        const int code = errno;
        QFile::remove(d->temp);
        return fail(WriteFailureReason(code));
    }
    return true;
}
