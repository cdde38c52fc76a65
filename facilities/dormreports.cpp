/*
 * Builds the page layouts of three dormitory reports and the rows for two of them. Rows and
 * layouts meet only through field names, so a name changed on one side must change on the other.
 * Resident rows come from a query on the person table and free beds from a walk over the loaded
 * dormitory tree. Both add a combined room key as the last field, on which the room groups break.
 * Grouping relies on rows of one dormitory and one room standing together, which the query's sort
 * order and the tree walk provide.
 */
#include "facilities/dormreports.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/yesno.h"

#include <QSqlQuery>

using Report::Band;
using Report::BandKind;
using Report::FontSpec;
using Report::Item;

namespace {

// Placeholders in the page label; dormPageMacros swaps them for numbers, so the label and the
// expander must use the same constants.
const QString kDormPageNo = QStringLiteral("[页号]");
const QString kDormPageCount = QStringLiteral("[总页数]");
// dormitory and room together: rooms of one name in two dormitories are two groups
const QString kRoomKey = QStringLiteral("room_key");

const FontSpec kDormTitleFont{QStringLiteral("宋体"), 16, true};
const FontSpec kDormFont{QStringLiteral("宋体"), 10};
const FontSpec kDormBold{QStringLiteral("宋体"), 10, true};

// One printed column. The field is decoded as Latin-1 and the title as UTF-8, so field names have
// to stay plain ASCII while titles may be Chinese.
struct DormColumn {
    const char *field;
    const char *title;
    double widthMm;
};

// The separator keeps different pairs apart: dormitory "1" with room "23" and dormitory "12" with
// room "3" would both become "123" if simply joined.
QString roomGroupKey(const QVariant &dorm, const QVariant &room)
{
    return dorm.toString() + u'\x1f' + room.toString();
}

// Works on a copy of the text. Neither placeholder contains the other, so the order of the two
// replacements does not matter.
Report::MacroExpander dormPageMacros()
{
    return [](const QString &text, const Report::PageInfo &page) {
        return QString(text).replace(kDormPageCount, QString::number(page.pages)).replace(kDormPageNo, QString::number(page.page));
    };
}

// Title, page number, column titles (in the band given) and the detail line.
Report::Definition dormReportFrame(const QString &title, const QString &pageLabel, const QList<DormColumn> &cols, Band &titlesBand,
                         const QSizeF &paper)
{
    Report::Definition d;
    d.name = title;
    d.page.paperMm = paper;
    d.macros = dormPageMacros();
    const double width = d.page.printableWidthMm();
    d.title = Band{BandKind::Title, 12, {Item::label(QRectF(0, 0, width, 10), title, kDormTitleFont, Qt::AlignHCenter)}};
    Item pageNo = Item::label(QRectF(width - 50, 0, 50, 6), pageLabel + kDormPageNo + u'/' + kDormPageCount, kDormFont, Qt::AlignRight);
    // Without this flag the label would keep its placeholders as literal text.
    pageNo.expandMacros = true;
    d.pageHeader = Band{BandKind::PageHeader, 7, {pageNo}};
    double x = 0;
    // The band may already hold content, so it grows by 7 mm and the titles go into the new bottom
    // strip. A room header of 7 mm becomes 14, with titles at 8 and the rule at 13.7; an empty
    // band becomes 7, with titles at 1 and the rule at 6.7.
    titlesBand.heightMm += 7;
    d.detail = Band{BandKind::Detail, 6, {}};
    for (const DormColumn &c : cols) {
        titlesBand.items << Item::label(QRectF(x, titlesBand.heightMm - 6, c.widthMm, 6), QString::fromUtf8(c.title), kDormBold);
        d.detail.items << Item::dataText(QRectF(x, 0, c.widthMm, 6), QString::fromLatin1(c.field), kDormFont);
        // Title and data share x and width, so the columns line up; after the loop x is the sum of
        // the widths, 174 mm for the residents, and sets the length of the rule.
        x += c.widthMm;
    }
    titlesBand.items << Item::line(QRectF(0, titlesBand.heightMm - 0.3, x, 0.3));
    return d;
}

Item countItem(double x, double width)
{
    return Item::count(QRectF(x, 0, width, 6), kDormBold, Qt::AlignRight);
}

// The rooms' group: a header naming the dormitory and the room.
Report::Group roomGroup(const QString &dormLabel, const QString &roomLabel)
{
    Report::Group room;
    room.field = kRoomKey;
    room.header = Band{BandKind::GroupHeader, 7, {}};
    room.header.items << Item::label(QRectF(0, 0, 20, 6), dormLabel, kDormBold)
                      << Item::dataText(QRectF(20, 0, 30, 6), QStringLiteral("dorm_no"), kDormBold)
                      << Item::label(QRectF(52, 0, 20, 6), roomLabel, kDormBold)
                      << Item::dataText(QRectF(72, 0, 30, 6), QStringLiteral("room_no"), kDormBold);
    return room;
}

// A line of a footer or the summary: its leading texts, then the count of
// rows in scope at x and the unit after it.
Band countLine(BandKind kind, QList<Item> lead, double x, const QString &unit, const FontSpec &font)
{
    // The count is right-aligned in 14 mm and the unit starts 1 mm after it: with x at 120 the
    // count ends at 134 and the unit begins at 135.
    lead << countItem(x, 14) << Item::label(QRectF(x + 15, 0, 8, 6), unit, font);
    return Band{kind, 8, lead};
}

Item labelAt(double x, double width, const QString &label, const FontSpec &font)
{
    return Item::label(QRectF(x, 0, width, 6), label, font);
}

}  // namespace

namespace DormReports {

// Each level adds its condition to those of the levels above, and its value in the same order as
// the placeholders. From level 1 on, rows without a bed number are left out as well.
std::shared_ptr<Report::TableSource> residentRows(Database &db, const AcctCode &code, int level, const BedPlace &place)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    QString sql = QStringLiteral("select dorm_no,room_no,bed_no,bedstyle,emp_no,emp_name,sex,deptment,zw_name,gz_name,"
                                 "roomheader from %1 where checkin=? and cz=0")
                      .arg(person);
    QVariantList params{YesNo::yes()};
    if (level >= 1) {
        sql += QStringLiteral(" and dorm_no=? and bed_no is not null");
        params << place.dorm;
    }
    if (level >= 2) {
        sql += QStringLiteral(" and room_no=?");
        params << place.room;
    }
    // Dormitory and room lead the sort because the report's groups need their rows side by side;
    // issue comes last so that otherwise equal rows keep a fixed order.
    sql += QStringLiteral(" order by dorm_no,room_no,bed_no,bedstyle,emp_no,issue");
    const QStringList fields{QStringLiteral("dorm_no"),  QStringLiteral("room_no"), QStringLiteral("bed_no"),
                             QStringLiteral("bedstyle"), QStringLiteral("emp_no"),  QStringLiteral("emp_name"),
                             QStringLiteral("sex"),      QStringLiteral("deptment"), QStringLiteral("zw_name"),
                             QStringLiteral("gz_name"),  QStringLiteral("roomheader"), kRoomKey};
    auto rows = std::make_shared<Report::TableSource>(fields, QList<QVariantList>());
    QSqlQuery q = db.query(sql, params);
    while (nextRow(q)) {
        QVariantList values;
        // Eleven is the number of selected columns, in the same order as the field list; the
        // twelfth field is the room key added below. A null column becomes an empty text.
        for (int i = 0; i < 11; ++i)
            values << q.value(i).toString().trimmed();
        // Positions 0 and 1 are the trimmed dormitory and room, so stray blanks cannot split a
        // room into two groups.
        values << roomGroupKey(values.at(0), values.at(1));
        rows->addRow(values);
    }
    return rows;
}

// Gives the same leading fields as residentRows, but from the tree in memory. The names in place
// are compared as given with trimmed node names, so they must carry no surrounding blanks.
std::shared_ptr<Report::TableSource> freeBedRows(Database &db, const AcctCode &code, int level, const BedPlace &place)
{
    const DormNode root = DormTree::load(db, code);
    auto rows = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("dorm_no"), QStringLiteral("room_no"), QStringLiteral("bed_no"), QStringLiteral("bedstyle"),
                    QStringLiteral("remark"), kRoomKey},
        QList<QVariantList>());
    // the beds in tree order; a bed that shows a resident is taken
    std::function<void(const DormNode &, const QString &, const QString &)> walk =
        [&](const DormNode &node, const QString &dorm, const QString &room) {
            // Level 3 is a bed, where the walk ends; levels 1 and 2 only pass their names down.
            if (node.level == 3) {
                const bool inScope = level == 0 || (level == 1 && dorm == place.dorm) ||
                                     (level == 2 && dorm == place.dorm && room == place.room);
                // The remark is left empty on purpose of the layout: the report has a column for
                // it, which prints blank.
                if (inScope && node.residentName.isEmpty())
                    rows->addRow({dorm, room, node.name.trimmed(), node.bedStyle, QString(), roomGroupKey(dorm, room)});
                return;
            }
            // The names gather on the way down: dormitory "A" hands "A" to its rooms, room "101"
            // adds "101" for its beds, and bed "2" ends up as the row A, 101, 2.
            for (const DormNode &c : node.children)
                walk(c, node.level == 1 ? node.name.trimmed() : dorm, node.level == 2 ? node.name.trimmed() : room);
        };
    walk(root, QString(), QString());
    return rows;
}

Report::Definition residentsReport()
{
    const QList<DormColumn> cols{{"bed_no", "床号", 16},   {"bedstyle", "床位类型", 18}, {"emp_no", "员工工号", 22},
                          {"emp_name", "员工姓名", 22}, {"sex", "性别", 12},     {"deptment", "部门名称", 30},
                          {"zw_name", "职务", 20},   {"gz_name", "工种", 20},      {"roomheader", "寝室长", 14}};
    // This group gets no header of its own, since each room header already names the dormitory.
    Report::Group dorm;
    dorm.field = QStringLiteral("dorm_no");
    Report::Group room = roomGroup(QStringLiteral("宿舍号:"), QStringLiteral("房号:"));
    // The room header serves as the titles' band, so the column titles are printed again under
    // each room's heading.
    Report::Definition d = dormReportFrame(ResidentsTitle, QStringLiteral("页号："), cols, room.header, QSizeF(210, 297));
    const QString lives = QStringLiteral("共住有"), persons = QStringLiteral("人");
    room.footer = countLine(BandKind::GroupFooter,
                            {labelAt(60, 14, QStringLiteral("房间:"), kDormFont),
                             Item::dataText(QRectF(74, 0, 30, 6), QStringLiteral("room_no"), kDormFont), labelAt(104, 16, lives, kDormFont)},
                            120, persons, kDormFont);
    dorm.footer = countLine(BandKind::GroupFooter,
                            {labelAt(60, 14, QStringLiteral("宿舍:"), kDormBold),
                             Item::dataText(QRectF(74, 0, 30, 6), QStringLiteral("dorm_no"), kDormBold), labelAt(104, 16, lives, kDormBold)},
                            120, persons, kDormBold);
    // The outer group comes first. The groups are copied here, so headers and footers must be
    // complete before this line.
    d.groups = {dorm, room};
    d.summary = countLine(BandKind::Summary, {labelAt(104, 16, QStringLiteral("总计:"), kDormBold)}, 120, persons, kDormBold);
    return d;
}

// Same nesting as the residents' report, but rooms have no footer: free beds are counted per
// dormitory and in total.
Report::Definition freeBedsReport()
{
    const QList<DormColumn> cols{{"bed_no", "床位", 30}, {"bedstyle", "床位类型", 30}, {"remark", "备注", 60}};
    Report::Group dorm;
    dorm.field = QStringLiteral("dorm_no");
    Report::Group room = roomGroup(QStringLiteral("宿舍号："), QStringLiteral("房间号："));
    Report::Definition d = dormReportFrame(FreeBedsTitle, QStringLiteral("页号:"), cols, room.header, QSizeF(210, 297));
    const QString beds = QStringLiteral("个");
    dorm.footer = countLine(BandKind::GroupFooter, {labelAt(60, 16, QStringLiteral("共计:"), kDormBold)}, 76, beds, kDormBold);
    d.groups = {dorm, room};
    d.summary = countLine(BandKind::Summary, {labelAt(60, 16, QStringLiteral("总计:"), kDormBold)}, 76, beds, kDormBold);
    return d;
}

Report::Definition unassignedReport()
{
    const QList<DormColumn> cols{{"emp_no", "员工工号", 24}, {"emp_name", "员工姓名", 24}, {"sex", "性别", 12},
                          {"deptment", "部门名称", 36}, {"zw_name", "职务", 24},   {"gz_name", "工种", 24},
                          {"rz_date", "入职日期", 26}};
    // There are no groups here, so the titles get a column header band of their own, starting at
    // height 0. The frame fills this local band, and it has to be copied into the definition
    // afterwards.
    Band titles{BandKind::ColumnHeader, 0, {}};
    Report::Definition d = dormReportFrame(UnassignedTitle, QStringLiteral("页号："), cols, titles, QSizeF(215.9, 279.4));
    d.columnHeader = titles;
    d.summary = countLine(BandKind::Summary, {labelAt(100, 16, QStringLiteral("共计:"), kDormBold)}, 116, QStringLiteral("人"), kDormBold);
    return d;
}

}  // namespace DormReports
