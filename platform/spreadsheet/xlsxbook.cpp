#include "platform/spreadsheet/xlsxbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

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
    default:
        return QStringLiteral("写入文件时出错");
    }
}

QString WriteFailureText(const QString &fileName, const QString &why)
{
    return QStringLiteral("无法写入文件: %1\n%2").arg(fileName, why);
}

WholeFiles::WholeFiles() = default;
WholeFiles::~WholeFiles() = default;

QString WholeFiles::add(const QString &fileName, const QByteArray &bytes)
{
    if (const QString refused = FileWriteRefusal(fileName); !refused.isEmpty())
        return WriteFailureText(fileName, refused);
    auto f = std::make_unique<QSaveFile>(fileName);
    // unbuffered: a write that fails says so at once, with its error number
    if (!f->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return WriteFailureText(fileName, WriteFailureReason(errno));
    errno = 0;
    if (f->write(bytes) != bytes.size()) {
        const int code = errno;
        f->cancelWriting();
        return WriteFailureText(fileName, WriteFailureReason(code));
    }
    m_files.push_back(std::move(f));
    return QString();
}

QString WholeFiles::commit()
{
    QStringList named;
    for (const std::unique_ptr<QSaveFile> &f : m_files) {
        const QString fileName = f->fileName();
        errno = 0;
        if (!f->commit()) {
            const int code = errno;
            // the ones that took their names go too: all or none
            for (const QString &done : named)
                QFile::remove(done);
            m_files.clear();
            return WriteFailureText(fileName, WriteFailureReason(code));
        }
        named << fileName;
    }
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
