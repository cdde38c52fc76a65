/*
 * Provides the values and the items a banded report is built from, and decides how a field value
 * is ordered, tested for zero and turned into text. Rows are read by field name, either from a
 * table in memory or through a sorted view that keeps just a list of row numbers over its base
 * source. The item factories build on one another: each begins with a default item or a simpler
 * factory's result and then changes what differs.
 */
#include "platform/report/reportmodel.h"
#include "kernel/yesno.h"
#include "platform/report/decimalsum.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace Report {

QVariant TableSource::value(int row, const QString &field) const
{
    // An exact name wins over one that differs only in case: with columns "Id" and "ID", asking
    // for "ID" reads the second. A row shorter than the field list gives an invalid value for the
    // columns it lacks, but the row number itself must be in range.
    const qsizetype col = m_fields.indexOf(field, 0);
    if (col >= 0)
        return m_rows.at(row).value(col);
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return m_rows.at(row).value(i);
    return QVariant();
}

namespace {

// Orders values for grouping: numbers by value, everything else by text.
bool lessValue(const QVariant &a, const QVariant &b)
{
    // By value 9 comes before 10; as text "10" would come first.
    if (isNumericValue(a) && isNumericValue(b))
        return Decimal::fromVariantOrZero(a) < Decimal::fromVariantOrZero(b);
    return displayText(a) < displayText(b);
}

// An item of the kind at mm, everything else at its default.
Item placed(ItemKind kind, const QRectF &mm)
{
    Item i;
    i.kind = kind;
    i.mm = mm;
    return i;
}

}  // namespace

OrderedSource::OrderedSource(std::shared_ptr<const DataSource> base, const QString &sortField)
    : m_base(std::move(base))
{
    // The order starts as 0, 1, 2 ... and stays so without a sort field. It is built once, so rows
    // added to the base afterwards are not seen here.
    for (int i = 0; i < m_base->rowCount(); ++i)
        m_order << i;
    // Stability keeps rows of one group in their source order: the values B, A, B give the order
    // 1, 0, 2.
    if (!sortField.isEmpty())
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return lessValue(m_base->value(a, sortField), m_base->value(b, sortField));
        });
}

QSizeF PageSetup::pageMm() const
{
    // Sorting the sides first makes the result independent of how the paper was entered: 297 x 210
    // and 210 x 297 both give 210 x 297 upright and 297 x 210 in landscape.
    const double shortSide = std::min(paperMm.width(), paperMm.height());
    const double longSide = std::max(paperMm.width(), paperMm.height());
    return landscape ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
}

Item Item::label(const QRectF &mm, const QString &text, const FontSpec &font, Qt::Alignment align)
{
    Item i = placed(ItemKind::Text, mm);
    i.text = text;
    i.font = font;
    i.align = align;
    return i;
}

Item Item::dataText(const QRectF &mm, const QString &field, const FontSpec &font, Qt::Alignment align)
{
    Item i = label(mm, QString(), font, align);
    i.kind = ItemKind::Field;
    i.field = field;
    return i;
}

Item Item::line(const QRectF &mm)
{
    return placed(ItemKind::Line, mm);
}

Item Item::box(const QRectF &mm, double penMm)
{
    Item i = placed(ItemKind::Box, mm);
    i.penMm = penMm;
    return i;
}

Item Item::checkBox(const QRectF &mm, const QString &field)
{
    Item i = placed(ItemKind::CheckBox, mm);
    i.field = field;
    return i;
}

Item Item::image(const QRectF &mm, const QImage &picture)
{
    Item i = placed(ItemKind::Picture, mm);
    i.picture = picture;
    return i;
}

Item Item::sum(const QRectF &mm, const QString &field, const FontSpec &font)
{
    Item i = dataText(mm, field, font, Qt::AlignRight);
    i.kind = ItemKind::Sum;
    return i;
}

Item Item::count(const QRectF &mm, const FontSpec &font, Qt::Alignment align)
{
    Item i = label(mm, QString(), font, align);
    i.kind = ItemKind::RecordCount;
    return i;
}

bool isNumericValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        // The id of a registered type is not a compile-time constant, so Decimal cannot be a case
        // label above.
        return value.typeId() == qMetaTypeId<Decimal>();
    }
}

bool isZeroValue(const QVariant &value)
{
    // A missing value is not a zero.
    if (value.isNull())
        return false;
    if (isNumericValue(value))
        return Decimal::fromVariantOrZero(value).isZero();
    // Amounts may be held as text; such a text counts as zero only if the sum accepts it as a
    // number first.
    DecimalSum s;
    return value.typeId() == QMetaType::QString && s.add(value) && s.isZero();
}

QString displayText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? YesNo::yes() : YesNo::no();
    case QMetaType::Double:
    case QMetaType::Float: {
        DecimalSum s;
        s.add(value);
        return s.text();
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a plain date: 2024-03-05 00:00:00 prints as
        // 2024-03-05, while one second later prints in full.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        if (value.typeId() == qMetaTypeId<Decimal>())
            return value.value<Decimal>().toString();
        return value.toString();
    }
}

}  // namespace Report
