// .xlsx: the zip's parts read with libzip, the XML with QXmlStreamReader.
// Only what a sheet of values needs is read: the workbook's sheet list, the
// shared strings, the cell formats (to tell dates from numbers), the cells
// and the merged ranges. Formulas give their cached values.

#include "platform/spreadsheet/sheetgrid.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

namespace sheetgrid {

namespace {

const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// "AB12" -> column 28, row 12; false when the text is no cell reference.
bool parseReference(QStringView ref, int *row, int *column)
{
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *row = r;
    *column = c;
    return true;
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
            zip_error_t ze;
            zip_error_init_with_code(&ze, code);
            fail(error, QStringLiteral("文件已损坏或不是Excel文件: "), QString::fromUtf8(zip_error_strerror(&ze)));
            zip_error_fini(&ze);
            return false;
        }
        QByteArray data;
        QString why;
        if (!part(QStringLiteral("xl/workbook.xml"), &data, &why)) {
            fail(error, QStringLiteral("Excel文件缺少工作簿: "), why);
            return false;
        }
        QHash<QString, QString> targets;
        QByteArray rels;
        if (part(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels, nullptr))
            targets = readRelationships(rels);
        if (!readWorkbook(data, targets, &why)) {
            fail(error, QStringLiteral("Excel文件已损坏: "), why);
            return false;
        }
        if (part(QStringLiteral("xl/sharedStrings.xml"), &data, nullptr) && !readSharedStrings(data, &why)) {
            fail(error, QStringLiteral("Excel文件已损坏: "), why);
            return false;
        }
        if (part(QStringLiteral("xl/styles.xml"), &data, nullptr) && !readStyles(data, &why)) {
            fail(error, QStringLiteral("Excel文件已损坏: "), why);
            return false;
        }
        return start(error);
    }

protected:
    bool load(int index, Grid &grid, QString *error) override
    {
        QByteArray data;
        QString why;
        if (!part(sheetParts_.value(index), &data, &why)) {
            fail(error, QStringLiteral("Excel文件缺少工作表: "), why);
            return false;
        }
        if (!readSheet(data, sheetParts_.value(index), grid, &why)) {
            fail(error, QStringLiteral("Excel文件已损坏: "), why);
            return false;
        }
        return true;
    }

private:
    void fail(QString *error, const QString &sentence, const QString &why) const
    {
        if (error)
            *error = sentence + fileName_ + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QStringLiteral(")"));
    }

    // The bytes of a part, found without regard to case as some writers
    // spell the names differently.
    bool part(const QString &name, QByteArray *out, QString *why)
    {
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t index = zip_name_locate(zip_, utf8.constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            if (why)
                *why = name;
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *file = nullptr;
        if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > zip_uint64_t(1) << 31 || !(file = zip_fopen_index(zip_, index, 0))) {
            if (why)
                *why = name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(zip_));
            return false;
        }
        out->resize(qsizetype(st.size));
        const zip_int64_t read = zip_fread(file, out->data(), st.size);
        const bool ok = read == zip_int64_t(st.size);
        if (!ok && why)
            *why = name + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        return ok;
    }

    static QString xmlError(const QXmlStreamReader &x, const QString &part)
    {
        return part + QStringLiteral(": ") + x.errorString();
    }

    static QHash<QString, QString> readRelationships(const QByteArray &data)
    {
        QHash<QString, QString> out;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship") {
                const QXmlStreamAttributes a = x.attributes();
                out.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
            }
        }
        return out;
    }

    bool readWorkbook(const QByteArray &data, const QHash<QString, QString> &targets, QString *why)
    {
        QXmlStreamReader x(data);
        int position = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"workbookPr") {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                date1904_ = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                ++position;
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
        if (x.hasError()) {
            *why = xmlError(x, QStringLiteral("xl/workbook.xml"));
            return false;
        }
        return true;
    }

    bool readSharedStrings(const QByteArray &data, QString *why)
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si")
                strings_.append(readRichText(x));
        }
        if (x.hasError()) {
            *why = xmlError(x, QStringLiteral("xl/sharedStrings.xml"));
            return false;
        }
        return true;
    }

    bool readStyles(const QByteArray &data, QString *why)
    {
        QHash<int, bool> customIsDate;
        QXmlStreamReader x(data);
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const QXmlStreamAttributes a = x.attributes();
                if (x.name() == u"numFmt") {
                    customIsDate.insert(a.value(QLatin1String("numFmtId")).toInt(), codeIsDate(a.value(QLatin1String("formatCode")).toString()));
                } else if (x.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (x.name() == u"xf" && inCellXfs) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    xfIsDate_.append(customIsDate.contains(id) ? customIsDate.value(id) : builtinIsDate(id));
                }
            } else if (x.isEndElement() && x.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        if (x.hasError()) {
            *why = xmlError(x, QStringLiteral("xl/styles.xml"));
            return false;
        }
        return true;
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

    bool readSheet(const QByteArray &data, const QString &partName, Grid &grid, QString *why)
    {
        QXmlStreamReader x(data);
        int row = 0;
        int column = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"row") {
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                row = r > 0 ? r : row + 1;
                column = 0;
            } else if (x.name() == u"c") {
                const QXmlStreamAttributes a = x.attributes();
                int r = 0;
                int c = 0;
                if (parseReference(a.value(QLatin1String("r")), &r, &c)) {
                    row = r;
                    column = c;
                } else {
                    ++column;
                }
                if (row < 1)
                    row = 1;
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
                grid.set(row, column, cellValue);
            } else if (x.name() == u"mergeCell") {
                const QStringList ends = x.attributes().value(QLatin1String("ref")).toString().split(u':');
                int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                if (ends.size() == 2 && parseReference(ends[0], &r1, &c1) && parseReference(ends[1], &r2, &c2))
                    grid.addMerge(QRect(QPoint(c1, r1), QPoint(c2, r2)).normalized());
            }
        }
        if (x.hasError()) {
            *why = xmlError(x, partName);
            return false;
        }
        return true;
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
