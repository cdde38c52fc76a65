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
    ZipPart(zip_file_t *file, qint64 claimed) : file_(file), claimed_(claimed)
    {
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

// The _xHHHH_ escapes that OOXML writes for characters XML cannot carry.
QString unescape(QString text)
{
    if (!text.contains(u"_x"))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of an <si> or <is> element: its <t> and the <t> of its runs,
// without the phonetic runs. The reader stands on the element's start and
// ends on its end.
QString readRichText(QXmlStreamReader &x)
{
    QString text;
    const QString element = x.name().toString();
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t") {
                const QString t = x.readElementText();
                if (!phonetic)
                    text += t;
            }
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == element)
                break;
        }
    }
    return unescape(text);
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
        return std::make_unique<ZipPart>(file, claims ? qint64(st.size) : -1);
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

    // The relationships' targets; a part refused as it inflated leaves `why`
    // set, other faults of its XML keep what was read (the sheets then fall
    // back to their usual part names).
    static QHash<QString, QString> readRelationships(ZipPart &data, const QString &name, QString *why)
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
                out.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
            }
        }
        *why = partRefusal(data, name);
        return out;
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
                QString target = targets.value(id);
                if (target.isEmpty())
                    target = QStringLiteral("worksheets/sheet%1.xml").arg(position);
                if (target.startsWith(u'/'))
                    target = target.mid(1);
                else
                    target = QStringLiteral("xl/") + target;
                names_.append(a.value(QLatin1String("name")).toString());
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
                QString text = readRichText(x);
                if (!memory_.take(BookMemory::textBytes(text.size()))) {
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
                        if (x.name() == u"v") {
                            value = x.readElementText();
                            hasValue = true;
                        } else if (x.name() == u"is") {
                            inlineText = readRichText(x);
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
                    cellValue = unescape(value);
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

    zip_t *zip_ = nullptr;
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
