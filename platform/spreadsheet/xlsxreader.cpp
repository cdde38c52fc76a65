// .xlsx: the zip's parts read with libzip, the XML with QXmlStreamReader.
// Only what a sheet of values needs is read: the workbook's sheet list, the
// shared strings, the cell formats (to tell dates from numbers), the cells
// and the merged ranges. Formulas give their cached values.

#include "platform/spreadsheet/sheetgrid.h"
#include "platform/spreadsheet/xmlpart.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <climits>

namespace sheetgrid {

namespace {

const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// "AB12" -> column 28, row 12; false when the text is no cell reference.
// Numbers too large for an int come out as INT_MAX, outside every limit.
bool parseReference(QStringView ref, int *row, int *column)
{
    qint64 c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = std::min<qint64>(c * 26 + (ref[i].toUpper().unicode() - 'A' + 1), INT_MAX);
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (qsizetype j = i; j < ref.size(); ++j) {
        if (!ref[j].isDigit() || ref[j].unicode() >= 128)
            return false;
        r = std::min<qint64>(r * 10 + (ref[j].unicode() - '0'), INT_MAX);
    }
    if (r < 1)
        return false;
    *row = int(r);
    *column = int(c);
    return true;
}

bool withinSheet(int row, int column)
{
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// The zip library's error codes in the system's words.
QString zipReason(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("不是有效的Excel(.xlsx)文件");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("无法读取文件");
    case ZIP_ER_EOF:
        return QStringLiteral("文件不完整,读到一半就结束了");
    case ZIP_ER_MEMORY:
        return QStringLiteral("内存不足");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("不支持分卷的压缩文件");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("不支持文件中的压缩方式");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("文件已加密");
    case ZIP_ER_CRC:
        return QStringLiteral("压缩数据校验错误");
    default:
        return QStringLiteral("压缩数据已损坏");
    }
}

QString outsideSheet(const QString &what)
{
    return QStringLiteral("%1超出了工作表的范围(%2行, %3列)").arg(what).arg(kMaxRows).arg(kMaxColumns);
}

// A part of the zip read as it inflates: parsing starts at once, and the
// part is refused as soon as more came out of it than its entry claims
// (a sound zip never does that) or than kMaxPartBytes. What comes out is
// decoded once (XmlPartDecoder); that text goes past the watch
// (XmlMarkupWatch) and on to the XML reader in UTF-8 under a declaration
// that says so, so the watch and the reader read the same characters.
class ZipPart : public QIODevice {
public:
    ZipPart(zip_file_t *file, qint64 claimed, BookWork *work) : file_(file), claimed_(claimed)
    {
        watch_.countIn(work);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~ZipPart() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    bool tooLarge() const { return total_ > kMaxPartBytes; }
    // Why the decoding or the watch refused the part; "" when neither did.
    QString refusal() const { return decoder_.refused() ? decoder_.reason() : watch_.reason(); }
    // More than the entry claimed; -1 when it claimed nothing.
    qint64 overClaim() const { return claimed_ >= 0 && total_ > claimed_ ? claimed_ : -1; }
    // The zip's own complaint (a bad checksum, damaged data), if any.
    QString zipError() const { return zipError_; }
    // The column of the part's own text at the reader's column on `line`.
    qint64 partColumn(qint64 line, qint64 column) const
    {
        return line == 1 ? std::max<qint64>(0, column - decoder_.columnShift()) : column;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // the reader asks for a buffer's worth: it is given that much
        // while the part lasts, as it decides nothing on a short read
        while (qint64(text_.size() - at_) < maxSize && !ended_) {
            if (!inflate())
                return -1;
        }
        const qint64 n = std::min<qint64>(maxSize, text_.size() - at_);
        memcpy(data, text_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // One more piece of the part, decoded and watched; false once refused.
    bool inflate()
    {
        if (tooLarge() || overClaim() >= 0 || !zipError_.isEmpty() || !refusal().isEmpty())
            return false;
        QByteArray raw(kChunk, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(file_, raw.data(), zip_uint64_t(raw.size()));
        if (n < 0) {
            zipError_ = zipReason(zip_error_code_zip(zip_file_get_error(file_)));
            return false;
        }
        total_ += n;
        if (tooLarge() || overClaim() >= 0)
            return false;
        ended_ = n == 0;
        const QString text = ended_ ? decoder_.finish() : decoder_.decode(QByteArrayView(raw.constData(), n));
        if (decoder_.refused() || !watch_.scan(text))
            return false;
        text_.remove(0, at_);
        at_ = 0;
        text_ += text.toUtf8();
        return true;
    }

    static constexpr qsizetype kChunk = 64 * 1024;
    zip_file_t *file_;
    const qint64 claimed_;
    qint64 total_ = 0;
    QString zipError_;
    XmlPartDecoder decoder_;
    XmlMarkupWatch watch_;
    QByteArray text_;  // the decoded text in UTF-8, from at_ on not yet read
    qsizetype at_ = 0;
    bool ended_ = false;
};

// Counts of what the reader keeps from a part, far above what spreadsheet
// programs write (a few hundred sheets at most; Excel's own limit on cell
// formats is 64,000, on number formats a few hundred).
constexpr int kMaxSheets = 65'536;
constexpr int kMaxRelationships = 2 * kMaxSheets;
constexpr int kMaxFormats = 250'000;

QString tooLargePart(const QString &name)
{
    return QStringLiteral("%1解压后超过%2MB").arg(name).arg(kMaxPartBytes >> 20);
}

int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The _xHHHH_ escapes that OOXML writes for characters XML cannot carry,
// undone in the text's own room (the text only shrinks): no second copy of
// a long text.
void unescape(QString &text)
{
    const qsizetype first = text.indexOf(u"_x");
    if (first < 0)
        return;
    QChar *out = text.data() + first;
    const QChar *const end = text.constData() + text.size();
    for (const QChar *in = text.constData() + first; in < end;) {
        if (end - in >= 7 && in[0] == u'_' && in[1] == u'x' && in[6] == u'_') {
            const int d[4] = {hexDigit(in[2]), hexDigit(in[3]), hexDigit(in[4]), hexDigit(in[5])};
            if (d[0] >= 0 && d[1] >= 0 && d[2] >= 0 && d[3] >= 0) {
                *out++ = QChar(char16_t((d[0] << 12) | (d[1] << 8) | (d[2] << 4) | d[3]));
                in += 7;
                continue;
            }
        }
        *out++ = *in++;
    }
    text.truncate(out - text.constData());
}

// A text kept by the book, built piece by piece within the room the book's
// memory has left: the growing text and the room its growth takes are
// counted before each piece is added, so no text passes the bound before
// the book counts it.
class BoundedText {
public:
    explicit BoundedText(const BookMemory &memory) : memory_(memory) {}
    // False, nothing added, when the text would no longer fit.
    bool append(QStringView piece)
    {
        // a growing text may hold twice its characters for a moment
        if (!memory_.fits(2 * BookMemory::textBytes(text_.size() + piece.size())))
            return false;
        text_ += piece;
        return true;
    }
    // The text with its escapes undone, in no more room than it needs.
    QString take()
    {
        unescape(text_);
        text_.squeeze();
        return std::move(text_);
    }

private:
    const BookMemory &memory_;
    QString text_;
};

// The text of the element the reader stands on, its characters alone
// (comments and instructions between them left out), the reader left on
// its end; false when the book's memory has no room for it.
bool readElementText(QXmlStreamReader &x, BoundedText &text, bool keep = true)
{
    int depth = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isCharacters()) {
            if (keep && !text.append(x.text()))
                return false;
        } else if (x.isStartElement()) {
            ++depth;
        } else if (x.isEndElement() && depth-- == 0) {
            break;
        }
    }
    return true;
}

// The text of an <si> or <is> element: its <t> and the <t> of its runs,
// without the phonetic runs. The reader stands on the element's start and
// ends on its end; false when the book's memory has no room for the text.
bool readRichText(QXmlStreamReader &x, BoundedText &text)
{
    const QString element = x.name().toString();
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && !readElementText(x, text, !phonetic))
                return false;
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == element)
                break;
        }
    }
    return true;
}

// Built-in format numbers that show dates or times, the Chinese ones included.
bool builtinIsDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
}

// A format code shows a date or time when, outside quoted text, escapes and
// brackets, it holds a date or time letter.
bool codeIsDate(const QString &code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            quoted = ch != u'"';
            continue;
        }
        if (ch == u'"') {
            quoted = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (ch == u'[') {
            // [h], [mm], [ss]: elapsed time, still a time.
            const qsizetype end = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"));
            if (elapsed.match(inner).hasMatch())
                return true;
            if (end < 0)
                return false;
            i = end;
        } else if (ch == u';') {
            // The first section decides.
            return false;
        } else {
            switch (ch.toLower().unicode()) {
            case 'y': case 'm': case 'd': case 'h': case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

class XlsxReader : public GridReader {
public:
    ~XlsxReader() override
    {
        if (zip_)
            zip_discard(zip_);
    }

    bool openFile(const QString &fileName, QString *error)
    {
        fileName_ = fileName;
        int code = 0;
        zip_ = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
        if (!zip_) {
            fail(error, zipReason(code));
            return false;
        }
        QString why;
        std::unique_ptr<ZipPart> data = part(QStringLiteral("xl/workbook.xml"), &why);
        if (!data) {
            fail(error, why.isEmpty() ? QStringLiteral("缺少工作簿") : why);
            return false;
        }
        QHash<QString, QString> targets;
        const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
        if (std::unique_ptr<ZipPart> rels = part(relsName, &why))
            targets = readRelationships(*rels, relsName, &why);
        if (!why.isEmpty() || !readWorkbook(*data, targets, &why)) {
            fail(error, why);
            return false;
        }
        data = part(QStringLiteral("xl/sharedStrings.xml"), &why);
        if (!why.isEmpty() || (data && !readSharedStrings(*data, &why))) {
            fail(error, why);
            return false;
        }
        data = part(QStringLiteral("xl/styles.xml"), &why);
        if (!why.isEmpty() || (data && !readStyles(*data, &why))) {
            fail(error, why);
            return false;
        }
        return start(error);
    }

protected:
    bool load(int index, Grid &grid, QString *error) override
    {
        QString why;
        const QString name = sheetParts_.value(index);
        std::unique_ptr<ZipPart> data = part(name, &why);
        if (!data && why.isEmpty())
            why = QStringLiteral("缺少工作表") + name;
        if (!data || !readSheet(*data, name, grid, &why)) {
            fail(error, why);
            return false;
        }
        return true;
    }

private:
    void fail(QString *error, const QString &why) const
    {
        if (error)
            *error = damaged(why, fileName_);
    }

    // A part opened for reading, found without regard to case as some
    // writers spell the names differently; nullptr for a part the file does
    // not hold (`why` left empty) or cannot give (`why` says so). A part
    // whose entry claims more than the limit is refused without inflating.
    std::unique_ptr<ZipPart> part(const QString &name, QString *why)
    {
        why->clear();
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t index = zip_name_locate(zip_, utf8.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        const bool claims = zip_stat_index(zip_, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
        if (claims && st.size > zip_uint64_t(kMaxPartBytes)) {
            *why = tooLargePart(name);
            return nullptr;
        }
        zip_file_t *file = zip_fopen_index(zip_, index, 0);
        if (!file) {
            *why = name + QStringLiteral(": ") + zipReason(zip_error_code_zip(zip_get_error(zip_)));
            return nullptr;
        }
        return std::make_unique<ZipPart>(file, claims ? qint64(st.size) : -1, &work_);
    }

    // Why reading a part stopped short: too large, the zip's complaint, or
    // the XML's; empty when it was read whole.
    static QString partError(const QXmlStreamReader &x, const ZipPart &data, const QString &name)
    {
        const QString refused = partRefusal(data, name);
        if (!refused.isEmpty())
            return refused;
        if (x.hasError())
            return name
                + QStringLiteral(": XML格式错误(第%1行第%2列)").arg(x.lineNumber()).arg(data.partColumn(x.lineNumber(), x.columnNumber()));
        return QString();
    }

    // Why the part itself was refused as it inflated, whatever the XML
    // reader made of what came out; empty when it was not.
    static QString partRefusal(const ZipPart &data, const QString &name)
    {
        if (data.tooLarge())
            return tooLargePart(name);
        if (data.overClaim() >= 0)
            return QStringLiteral("%1解压后超过它记录的大小(%2字节)").arg(name).arg(data.overClaim());
        if (!data.zipError().isEmpty())
            return name + QStringLiteral(": ") + data.zipError();
        if (const QString refused = data.refusal(); !refused.isEmpty())
            return name + QStringLiteral(": ") + refused;
        return QString();
    }

    // The part each relationship names, by its id, as the part's name in
    // the zip; a part refused as it inflated, or past the book's memory,
    // leaves `why` set, other faults of its XML keep what was read (the
    // sheets then fall back to their usual part names). Each part's name is
    // made once, here: the sheets that name it share it.
    QHash<QString, QString> readRelationships(ZipPart &data, const QString &name, QString *why)
    {
        QHash<QString, QString> out;
        QXmlStreamReader x(&data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship") {
                if (out.size() >= kMaxRelationships) {
                    *why = name + QStringLiteral(": 超过%1个关系").arg(kMaxRelationships);
                    return out;
                }
                const QXmlStreamAttributes a = x.attributes();
                const QStringView id = a.value(QLatin1String("Id"));
                const QStringView target = a.value(QLatin1String("Target"));
                const qsizetype partChars = target.startsWith(u'/') ? target.size() - 1 : target.size() + 3;
                if (!memory_.take(kEntryBytes + BookMemory::textBytes(id.size()) + BookMemory::textBytes(partChars))) {
                    *why = name + QStringLiteral(": ") + BookMemory::refusal();
                    return out;
                }
                out.insert(id.toString(), target.isEmpty() ? QString() : partName(target));
            }
        }
        *why = partRefusal(data, name);
        return out;
    }

    // A relationship's target as the name of its part in the zip.
    static QString partName(QStringView target)
    {
        return target.startsWith(u'/') ? target.mid(1).toString() : QStringLiteral("xl/") + target.toString();
    }

    bool readWorkbook(ZipPart &data, const QHash<QString, QString> &targets, QString *why)
    {
        QXmlStreamReader x(&data);
        int position = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"workbookPr") {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                date1904_ = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                if (++position > kMaxSheets) {
                    *why = QStringLiteral("xl/workbook.xml: 超过%1个工作表").arg(kMaxSheets);
                    return false;
                }
                const QXmlStreamAttributes a = x.attributes();
                QString id = a.value(kRelationships, QLatin1String("id")).toString();
                if (id.isEmpty()) {
                    for (const QXmlStreamAttribute &attr : a) {
                        if (attr.name() == u"id" && !attr.namespaceUri().isEmpty())
                            id = attr.value().toString();
                    }
                }
                // the sheet's name and, where no relationship names its
                // part, the usual part's name are counted before they are made
                const QStringView name = a.value(QLatin1String("name"));
                QString target = targets.value(id);
                const qint64 bytes = BookMemory::textBytes(name.size())
                    + (target.isEmpty() ? BookMemory::textBytes(40) : qint64(sizeof(QString)));
                if (!memory_.take(bytes)) {
                    *why = QStringLiteral("xl/workbook.xml: ") + BookMemory::refusal();
                    return false;
                }
                if (target.isEmpty())
                    target = QStringLiteral("xl/worksheets/sheet%1.xml").arg(position);
                names_.append(name.toString());
                sheetParts_.append(target);
            }
        }
        *why = partError(x, data, QStringLiteral("xl/workbook.xml"));
        return why->isEmpty();
    }

    bool readSharedStrings(ZipPart &data, QString *why)
    {
        QXmlStreamReader x(&data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                if (size_t(strings_.size()) >= kMaxCells) {
                    *why = QStringLiteral("xl/sharedStrings.xml: 超过%1个字符串").arg(kMaxCells);
                    return false;
                }
                BoundedText built(memory_);
                const bool fits = readRichText(x, built);
                QString text = built.take();
                if (!fits || !memory_.take(BookMemory::textBytes(text.size()))) {
                    *why = QStringLiteral("xl/sharedStrings.xml: ") + BookMemory::refusal();
                    return false;
                }
                strings_.append(std::move(text));
            }
        }
        *why = partError(x, data, QStringLiteral("xl/sharedStrings.xml"));
        return why->isEmpty();
    }

    bool readStyles(ZipPart &data, QString *why)
    {
        QHash<int, bool> customIsDate;
        QXmlStreamReader x(&data);
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const QXmlStreamAttributes a = x.attributes();
                if (x.name() == u"numFmt") {
                    if (customIsDate.size() >= kMaxFormats) {
                        *why = QStringLiteral("xl/styles.xml: 超过%1个数字格式").arg(kMaxFormats);
                        return false;
                    }
                    customIsDate.insert(a.value(QLatin1String("numFmtId")).toInt(), codeIsDate(a.value(QLatin1String("formatCode")).toString()));
                } else if (x.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (x.name() == u"xf" && inCellXfs) {
                    if (xfIsDate_.size() >= kMaxFormats) {
                        *why = QStringLiteral("xl/styles.xml: 超过%1个单元格格式").arg(kMaxFormats);
                        return false;
                    }
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    xfIsDate_.append(customIsDate.contains(id) ? customIsDate.value(id) : builtinIsDate(id));
                }
            } else if (x.isEndElement() && x.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        *why = partError(x, data, QStringLiteral("xl/styles.xml"));
        return why->isEmpty();
    }

    QVariant number(const QString &text, int style) const
    {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok)
            return text.isEmpty() ? QVariant() : QVariant(text);
        if (style >= 0 && style < xfIsDate_.size() && xfIsDate_[style]) {
            const QDateTime dt = fromDayNumber(date1904_ ? value + 1462 : value);
            if (dt.isValid())
                return dt;
        }
        return value;
    }

    bool readSheet(ZipPart &data, const QString &partName, Grid &grid, QString *why)
    {
        QXmlStreamReader x(&data);
        int row = 0;
        int column = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"row") {
                const qint64 r = x.attributes().value(QLatin1String("r")).toLongLong();
                row = int(std::min<qint64>(r > 0 ? r : row + 1, INT_MAX));
                column = 0;
                if (row > kMaxRows) {
                    *why = partName + QStringLiteral(": ") + outsideSheet(QStringLiteral("第%1行").arg(r > 0 ? r : row));
                    return false;
                }
            } else if (x.name() == u"c") {
                const QXmlStreamAttributes a = x.attributes();
                int r = 0;
                int c = 0;
                const QStringView ref = a.value(QLatin1String("r"));
                if (parseReference(ref, &r, &c)) {
                    row = r;
                    column = c;
                } else {
                    ++column;
                }
                if (row < 1)
                    row = 1;
                if (!withinSheet(row, column)) {
                    *why = partName + QStringLiteral(": ")
                        + outsideSheet(QStringLiteral("单元格") + (ref.isEmpty() ? QStringLiteral("%1/%2").arg(row).arg(column) : ref.toString()));
                    return false;
                }
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : 0;
                QString value;
                bool hasValue = false;
                QString inlineText;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement()) {
                        if (x.name() == u"v" || x.name() == u"is") {
                            // a cell's text fits the book's memory before it is made
                            BoundedText built(memory_);
                            const bool isValue = x.name() == u"v";
                            if (!(isValue ? readElementText(x, built) : readRichText(x, built))) {
                                *why = partName + QStringLiteral(": ") + BookMemory::refusal();
                                return false;
                            }
                            (isValue ? value : inlineText) = built.take();
                            hasValue = true;
                        } else {
                            x.skipCurrentElement();
                        }
                    } else if (x.isEndElement() && x.name() == u"c") {
                        break;
                    }
                }
                if (!hasValue)
                    continue;
                QVariant cellValue;
                if (type == u"s") {
                    bool ok = false;
                    const int index = value.trimmed().toInt(&ok);
                    if (!ok || index < 0 || index >= strings_.size()) {
                        *why = partName + QStringLiteral(": 共享字符串 %1 不存在").arg(value);
                        return false;
                    }
                    cellValue = strings_[index];
                } else if (type == u"inlineStr") {
                    cellValue = inlineText;
                } else if (type == u"str" || type == u"e") {
                    cellValue = value;
                } else if (type == u"b") {
                    cellValue = value.trimmed() == u"1" || value.trimmed() == u"true";
                } else if (type == u"d") {
                    QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
                    if (!dt.isValid())
                        dt = QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
                    cellValue = dt.isValid() ? QVariant(dt) : QVariant(value);
                } else {
                    cellValue = number(value, style);
                }
                if (!grid.set(row, column, cellValue, type == u"s")) {
                    *why = partName + QStringLiteral(": ") + grid.fullReason();
                    return false;
                }
            } else if (x.name() == u"mergeCell") {
                const QString ref = x.attributes().value(QLatin1String("ref")).toString();
                const QStringList ends = ref.split(u':');
                int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                if (ends.size() == 2 && parseReference(ends[0], &r1, &c1) && parseReference(ends[1], &r2, &c2)) {
                    if (!withinSheet(r1, c1) || !withinSheet(r2, c2)) {
                        *why = partName + QStringLiteral(": ") + outsideSheet(QStringLiteral("合并单元格") + ref);
                        return false;
                    }
                    if (size_t(grid.merges().size()) >= kMaxCells) {
                        *why = partName + QStringLiteral(": 超过%1个合并单元格").arg(kMaxCells);
                        return false;
                    }
                    grid.addMerge(QRect(QPoint(c1, r1), QPoint(c2, r2)).normalized());
                }
            }
        }
        *why = partError(x, data, partName);
        return why->isEmpty();
    }

    // what a relationship's entry in the hash takes beside its two texts
    static constexpr qint64 kEntryBytes = 64;

    zip_t *zip_ = nullptr;
    BookWork work_;
    bool date1904_ = false;
    QStringList sheetParts_;
    QStringList strings_;
    QList<bool> xfIsDate_;
};

}  // namespace

std::unique_ptr<SheetReader> openXlsx(const QString &fileName, QString *error)
{
    auto reader = std::make_unique<XlsxReader>();
    if (!reader->openFile(fileName, error))
        return nullptr;
    return reader;
}

}  // namespace sheetgrid
