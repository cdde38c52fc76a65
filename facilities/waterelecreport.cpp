/*
 * Builds the monthly water and electricity report in two halves that meet only through field
 * names: rows() turns the rooms into a data table, and definition() lays out the page that reads
 * it. The column list kFigures drives both, giving the table its fields and the layout its
 * headings, detail cells and sums. rows() writes its values by position, so a change to the order
 * or number of columns in kFigures must be made in its row list as well. Nothing here computes a
 * charge; the figures come ready in each WaterElecRow.
 */
#include "facilities/waterelecreport.h"

using Report::Band;
using Report::BandKind;
using Report::FontSpec;
using Report::Item;

namespace {

const FontSpec kWaterElecTitleFont{QStringLiteral("宋体"), 16, true};
const FontSpec kWaterElecFont{QStringLiteral("宋体"), 9};
const FontSpec kWaterElecBold{QStringLiteral("宋体"), 9, true};

// The field is read as Latin-1 and must stay plain ASCII; title and group hold Chinese and are
// read as UTF-8. An empty group means no heading above the column.
struct FigureColumn {
    const char *field;
    const char *title;
    const char *group;
};

// 房号, then the figures under their group headings
const FigureColumn kFigures[] = {
    {"Electric", "电表", "本月抄数"},  {"HotWater", "热水", "本月抄数"},     {"CoolWater", "冷水", "本月抄数"},
    {"bfElectric", "电表", "上月抄数"}, {"bfHotWater", "热水", "上月抄数"}, {"bfCoolWater", "冷水", "上月抄数"},
    {"Uelectric", "电(度)", "用量"},     {"UhotWater", "热水(方)", "用量"},   {"UcoolWater", "冷水(方)", "用量"},
    {"persons", "人数", ""},             {"Felectric", "电费", "费用(元)"},   {"FhotWater", "热水费", "费用(元)"},
    {"FcoolWater", "冷水费", "费用(元)"},
};
// The 13 figures make a line of 20 + 13 x 20 = 280 mm on a sheet 297 mm wide in landscape, so
// little is left for a wider or an additional column.
constexpr double kRoomWidth = 20;
constexpr double kFigureWidth = 20;

// A reading not yet entered gives a null variant, which keeps it apart from a reading of 0.
// Consumptions are plain Decimals and convert to a filled optional, so they are never null here.
QVariant figure(const std::optional<Decimal> &d)
{
    return d ? QVariant::fromValue(d->normalized()) : QVariant();
}

// Rounds the value in the table and not just its display, so that sums add the cents a reader
// sees: two charges of 10.004 go in as 10.00 each and make 20.00, where the unrounded ones would
// show 20.01.
QVariant moneyFigure(const Decimal &d)
{
    return QVariant::fromValue(d.rounded(2).withScale(2));
}

// Goes by the capital F that begins the three charge fields. Another field beginning with F would
// have its sums shown as money too.
bool isMoney(const FigureColumn &c)
{
    return QString::fromLatin1(c.field).startsWith(u'F');
}

// A line of sums under every figure column, led by its label.
Band sumLine(BandKind kind, const QString &label)
{
    Band b{kind, 8, {Item::line(QRectF(0, 0, kRoomWidth + kFigureWidth * std::size(kFigures), 0.3)),
                     Item::label(QRectF(0, 1, kRoomWidth, 6), label, kWaterElecBold)}};
    double x = kRoomWidth;
    for (const FigureColumn &c : kFigures) {
        Item s = Item::sum(QRectF(x, 1, kFigureWidth - 1, 6), QString::fromLatin1(c.field), kWaterElecBold);
        s.align = Qt::AlignRight;
        // Charge sums are fixed at two decimals; the other sums, among them the number of
        // residents, keep the default format.
        if (isMoney(c))
            s.format = [](const QVariant &v) { return Decimal::fromVariantOrZero(v).toString(2); };
        b.items << s;
        x += kFigureWidth;
    }
    return b;
}

}  // namespace

namespace WaterElecReport {

std::shared_ptr<Report::TableSource> rows(const QList<WaterElecRow> &rooms)
{
    QStringList fields{QStringLiteral("dorm_no"), QStringLiteral("room_no")};
    for (const FigureColumn &c : kFigures)
        fields << QString::fromLatin1(c.field);
    auto out = std::make_shared<Report::TableSource>(fields, QList<QVariantList>());
    for (const WaterElecRow &r : rooms) {
        const RoomReadings &m = r.readings;
        const RoomCharges &c = r.charges;
        // The values must follow the field list above one for one: dormitory, room, then the order
        // of kFigures. Rooms stay in the order they were given; nothing is sorted here.
        out->addRow({r.dorm, r.room, figure(m.electric.current), figure(m.hotWater.current), figure(m.coolWater.current),
                     figure(m.electric.previous), figure(m.hotWater.previous), figure(m.coolWater.previous),
                     figure(c.useElectric), figure(c.useHotWater), figure(c.useCoolWater), m.persons,
                     moneyFigure(c.feeElectric), moneyFigure(c.feeHotWater), moneyFigure(c.feeCoolWater)});
    }
    return out;
}

Report::Definition definition(int year, int month)
{
    Report::Definition d;
    d.name = Title;
    // Paper and orientation are set before the printable width is asked for, because the title is
    // centred across that width.
    d.page.paperMm = QSizeF(210, 297);
    d.page.landscape = true;
    const double width = d.page.printableWidthMm();
    d.title = Band{BandKind::Title, 18,
                   {Item::label(QRectF(0, 0, width, 10), Title, kWaterElecTitleFont, Qt::AlignHCenter),
                    Item::label(QRectF(0, 11, width, 6),
                                QStringLiteral("所属年月: %1 年 %2 月").arg(year).arg(month), kWaterElecFont, Qt::AlignHCenter)}};

    // each dormitory on a page of its own, its name and the column titles on top
    Report::Group dorm;
    dorm.field = QStringLiteral("dorm_no");
    dorm.newPage = true;
    dorm.header = Band{BandKind::GroupHeader, 21,
                       {Item::label(QRectF(0, 0, 20, 6), QStringLiteral("宿舍号:"), kWaterElecBold),
                        Item::dataText(QRectF(20, 0, 60, 6), QStringLiteral("dorm_no"), kWaterElecBold),
                        Item::label(QRectF(0, 14, kRoomWidth, 6), QStringLiteral("房号"), kWaterElecBold)}};
    double x = kRoomWidth;
    QString lastGroup;
    // A group heading is drawn once, where the group changes, and is always three columns wide, so
    // each group in kFigures has to be three neighbouring columns. The headings start at 20, 80,
    // 140 and 220 mm; 人数 at 200 mm has no group and gets none.
    for (const FigureColumn &c : kFigures) {
        const QString group = QString::fromUtf8(c.group);
        if (!group.isEmpty() && group != lastGroup)
            dorm.header.items << Item::label(QRectF(x, 7, kFigureWidth * 3, 6), group, kWaterElecBold, Qt::AlignHCenter);
        lastGroup = group;
        dorm.header.items << Item::label(QRectF(x, 14, kFigureWidth - 1, 6), QString::fromUtf8(c.title), kWaterElecBold,
                                         Qt::AlignRight);
        x += kFigureWidth;
    }
    dorm.header.items << Item::line(QRectF(0, 20.5, x, 0.3));
    dorm.footer = sumLine(BandKind::GroupFooter, QStringLiteral("小计:"));
    d.groups = {dorm};

    d.detail = Band{BandKind::Detail, 6, {Item::dataText(QRectF(0, 0, kRoomWidth, 6), QStringLiteral("room_no"), kWaterElecFont)}};
    x = kRoomWidth;
    // Steps through the columns with the same start and width as the header and sumLine(), which
    // is what keeps titles, figures and sums under one another.
    for (const FigureColumn &c : kFigures) {
        d.detail.items << Item::dataText(QRectF(x, 0, kFigureWidth - 1, 6), QString::fromLatin1(c.field), kWaterElecFont,
                                         Qt::AlignRight);
        x += kFigureWidth;
    }
    d.summary = sumLine(BandKind::Summary, QStringLiteral("合计:"));
    return d;
}

}  // namespace WaterElecReport
