#include "platform/spreadsheet/xlsxbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
    QByteArray tmpdir;
    bool failed = false;
    qint64 cells = 0;  // written, as the sheet must hold them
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

// A name beside the file, short whatever the file's own: "." + the tag +
// eight random letters.
QString besideName(const QString &fileName, const char *tag)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random;
    for (int i = 0; i < 8; ++i)
        random += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return QFileInfo(fileName).absolutePath() + QStringLiteral("/.") + QLatin1String(tag) + random;
}

// Creates the new file's temporary beside it, with the modes a new file gets
// (the older file's when there is one); -1 with errno set when it cannot.
int createBeside(const QString &fileName, QString *temp)
{
    struct stat older {};
    const bool hasOlder = ::stat(QFile::encodeName(fileName).constData(), &older) == 0 && S_ISREG(older.st_mode);
    for (int tries = 0; tries < 100; ++tries) {
        *temp = besideName(fileName, "new-");
        const int fd = ::open(QFile::encodeName(*temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              hasOlder ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && hasOlder)
            ::fchmod(fd, older.st_mode & 07777);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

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

WholeFiles::WholeFiles() = default;

WholeFiles::~WholeFiles()
{
    for (const Entry &e : m_files)
        QFile::remove(e.temp);
}

QString WholeFiles::add(const QString &fileName, const QByteArray &bytes)
{
    if (const QString refused = FileWriteRefusal(fileName); !refused.isEmpty())
        return WriteFailureText(fileName, refused);
    // each file is written and closed as it comes: a thousand pages hold
    // no more files open than one
    QString temp;
    const int fd = createBeside(fileName, &temp);
    if (fd < 0)
        return WriteFailureText(fileName, WriteFailureReason(errno));
    int code = writeAll(fd, bytes);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        QFile::remove(temp);
        return WriteFailureText(fileName, WriteFailureReason(code));
    }
    m_files.push_back(Entry{fileName, temp});
    return QString();
}

QString WholeFiles::commit()
{
    // each older file of a new file's name is kept aside (a second link to
    // it, or the file itself where the file system has no links) and comes
    // back when any new one cannot take its name
    struct Step {
        QString target;
        QString aside;  // "" when there was no older file
        bool named = false;
    };
    std::vector<Step> steps;
    const auto fail = [&](const QString &target, int code) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            if (!it->aside.isEmpty())
                renameFile(it->aside, it->target);
            else if (it->named)
                QFile::remove(it->target);
        }
        for (const Entry &e : m_files)
            QFile::remove(e.temp);
        m_files.clear();
        return WriteFailureText(target, WriteFailureReason(code));
    };
    for (const Entry &e : m_files) {
        const QByteArray target = QFile::encodeName(e.target);
        Step step{e.target, QString()};
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            const QString aside = besideName(e.target, "old-");
            const QByteArray asideName = QFile::encodeName(aside);
            if (::link(target.constData(), asideName.constData()) != 0
                && std::rename(target.constData(), asideName.constData()) != 0)
                return fail(e.target, errno);
            step.aside = aside;
        }
        steps.push_back(step);
        // over a linked older file the new one takes the name in one step
        if (!renameFile(e.temp, e.target))
            return fail(e.target, errno);
        steps.back().named = true;
    }
    for (const Step &step : steps)
        if (!step.aside.isEmpty())
            QFile::remove(step.aside);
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
        ++d->cells;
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
        ++d->cells;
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
        ++d->cells;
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
    if (const int code = bookIsWhole(d->temp, d->tmpdir, d->cells, written); code != 0) {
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
