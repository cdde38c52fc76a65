// The captions of the person columns that every installation has. Grids,
// column choosers, reports and pay formulas find a column by these captions,
// so each caption is used once.

#include "database/catalogue_person.h"
#include "database/database.h"
#include "database/dialect.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace PersonCatalogue {

namespace {

// Builds the list in display order: the literal entries first, then the insurance columns, the
// dormitory, the monthly charges, the attendance figures and the carried pay amounts.
// insertFixedColumns() numbers new rows in this order, so moving an entry changes where it appears
// in a catalogue filled from empty, while catalogues already filled keep their numbers.
QList<Entry> buildList()
{
    // The tag groups an entry and does not name its table: salary stands among the person columns
    // but carries SYS_SAL. A fourth tag, ATTEND, is defined further down for the month figures.
    const QString P = u"PERSON"_s, D = u"DORM"_s, S = u"SYS_SAL"_s;
    QList<Entry> e = {
        // the person list's own columns first
        {u"emp_no"_s, u"员工工号"_s, P},
        {u"emp_name"_s, u"员工姓名"_s, P},
        {u"dept_no"_s, u"部门编号"_s, P},
        {u"deptment"_s, u"部门名称"_s, P},
        {u"sex"_s, u"性别"_s, P},
        {u"nation"_s, u"民族"_s, P},
        {u"title"_s, u"职称"_s, P},
        {u"zw_name"_s, u"职务"_s, P},
        {u"sfz_no"_s, u"身份证号"_s, P},
        {u"jg"_s, u"籍贯"_s, P},
        {u"card_no"_s, u"卡号"_s, P},
        {u"emp_status"_s, u"在职状态"_s, P},
        {u"address"_s, u"地址"_s, P},
        {u"rz_date"_s, u"入职日期"_s, P},
        // 入职信息
        {u"in_date"_s, u"入厂日期"_s, P},
        {u"sfz_date"_s, u"身份证期限"_s, P},
        {u"birth"_s, u"出生日期"_s, P},
        {u"edu"_s, u"学历"_s, P},
        {u"jsz_date"_s, u"计生证期限"_s, P},
        {u"zzz_date"_s, u"居住证期限"_s, P},
        {u"gz_name"_s, u"工种"_s, P},
        {u"memo"_s, u"备注"_s, P},
        {u"trialpriod"_s, u"试用期(月)"_s, P},
        {u"trialend"_s, u"试用到期"_s, P},
        {u"fullmemberdate"_s, u"转正日期"_s, P},
        {u"sqlzend"_s, u"离职到期"_s, P},
        {u"sqlz"_s, u"申请离职"_s, P},
        {u"uncalatt"_s, u"不计考勤"_s, P},
        {u"freecard"_s, u"免刷卡"_s, P},
        {u"finger_no"_s, u"考勤登记号"_s, P},
        {u"team_no"_s, u"默认班次"_s, P},
        {u"team_name"_s, u"默认班次名称"_s, P},
        {u"week0"_s, u"休息周日"_s, P},
        {u"week1"_s, u"休息周一"_s, P},
        {u"week2"_s, u"休息周二"_s, P},
        {u"week3"_s, u"休息周三"_s, P},
        {u"week4"_s, u"休息周四"_s, P},
        {u"week5"_s, u"休息周五"_s, P},
        {u"week6"_s, u"休息周六"_s, P},
        {u"college"_s, u"毕业院校"_s, P},
        {u"major"_s, u"所学专业"_s, P},
        {u"EmpStyle"_s, u"用工性质"_s, P},
        {u"WorkAgeDate"_s, u"调工龄日期"_s, P},
        {u"workage"_s, u"工龄"_s, P},
        {u"rlyear"_s, u"日历年份"_s, P},
        {u"rlname"_s, u"工作日历"_s, P},
        // resignation and contract
        {u"cz_date"_s, u"离职日期"_s, P},
        {u"reason"_s, u"离职原因"_s, P},
        {u"resigntype"_s, u"离职类型"_s, P},
        {u"ContOK"_s, u"已签合同"_s, P},
        {u"ContNO"_s, u"合同编号"_s, P},
        {u"ContStyle"_s, u"合同类型"_s, P},
        {u"ContYear"_s, u"合同年限"_s, P},
        {u"ContFrom"_s, u"合同开始日期"_s, P},
        {u"ContTo"_s, u"合同终止日期"_s, P},
        // 个人信息
        {u"tel"_s, u"电话"_s, P},
        {u"res"_s, u"住宅电话"_s, P},
        {u"mobile"_s, u"手机"_s, P},
        {u"fax"_s, u"传真"_s, P},
        {u"email"_s, u"电邮"_s, P},
        {u"spousename"_s, u"紧急联系人姓名"_s, P},
        {u"spousezy"_s, u"紧急联系人电话"_s, P},
        {u"kids"_s, u"子女数目"_s, P},
        {u"marital"_s, u"婚姻状况"_s, P},
        {u"shortno"_s, u"短号"_s, P},
        {u"QQ"_s, u"QQ"_s, P},
        {u"MSN"_s, u"MSN"_s, P},
        {u"Intraducer"_s, u"介绍人"_s, P},
        // 语言及技能
        {u"skillscomputer"_s, u"电脑技能"_s, P},
        {u"skills1"_s, u"其他技能1"_s, P},
        {u"skills2"_s, u"其他技能2"_s, P},
        {u"English_s"_s, u"英文会话"_s, P},
        {u"cantonese_s"_s, u"广东话会话"_s, P},
        {u"putohua_s"_s, u"普通话会话"_s, P},
        {u"english_w"_s, u"英文书写"_s, P},
        {u"cantonese_w"_s, u"广东话书写"_s, P},
        {u"putohua_w"_s, u"普通话书写"_s, P},
        // 工资信息
        {u"bank_no"_s, u"银行帐号"_s, P},
        {u"salary"_s, u"基本工资"_s, S},  // a system pay column that formulas read
        {u"paytype"_s, u"计薪方式"_s, P},
        {u"overflag"_s, u"加班有薪"_s, P},
        {u"Accname"_s, u"工资帐套"_s, P},
        {u"paystyle"_s, u"发薪形式"_s, P},
        {u"bank"_s, u"代发银行"_s, P},
    };
    // 保险: in place, number, from, to, the person's and the unit's share
    struct Kind { const char16_t *stem; const char16_t *no; const char16_t *caption; };
    // The number column's ending is kept per kind because its spelling varies: BX_YangLao takes
    // "No" and BX_Born takes "NO". The field name is joined from these parts exactly as written,
    // so making the endings uniform would change the names BX_BornNO and BX_YiWaiNO.
    const Kind kinds[] = {
        {u"BX_YangLao", u"No", u"养老保险"}, {u"BX_GongShang", u"No", u"工伤保险"}, {u"BX_Born", u"NO", u"生育保险"},
        {u"BX_YiLiao", u"No", u"医疗保险"},  {u"BX_YiWai", u"NO", u"意外伤害保险"},  {u"BX_ShiYe", u"No", u"失业保险"},
        {u"BX_GongJi", u"No", u"公积金"},
    };
    // Each kind yields six entries, so the seven kinds add 42. For BX_GongJi they run from
    // BX_GongJiOK, captioned 公积金 alone, through BX_GongJiNo, captioned 公积金编号, to BX_GongJiUnit,
    // captioned 公积金单位支付. A new kind needs just one more row in the table above, provided its
    // columns follow the same pattern.
    for (const Kind &k : kinds) {
        const QString stem = QString::fromUtf16(k.stem), cap = QString::fromUtf16(k.caption);
        e << Entry{stem + u"OK"_s, cap, P} << Entry{stem + QString::fromUtf16(k.no), cap + u"编号"_s, P}
          << Entry{stem + u"From"_s, cap + u"开始日期"_s, P} << Entry{stem + u"To"_s, cap + u"终止日期"_s, P}
          << Entry{stem + u"Per"_s, cap + u"个人支付"_s, P} << Entry{stem + u"Unit"_s, cap + u"单位支付"_s, P};
    }
    // 宿舍后勤
    e << Entry{u"dorm_no"_s, u"宿舍"_s, D} << Entry{u"room_no"_s, u"房号"_s, D} << Entry{u"bed_no"_s, u"床号"_s, D}
      << Entry{u"bedstyle"_s, u"床位类型"_s, D} << Entry{u"dormin_date"_s, u"入住日期"_s, D}
      << Entry{u"EAT_NO"_s, u"餐桌号"_s, D} << Entry{u"roomrent"_s, u"房租费"_s, D} << Entry{u"roomrate"_s, u"月房租"_s, D} << Entry{u"liveout"_s, u"外宿"_s, D}
      << Entry{u"khotwater"_s, u"扣热水费"_s, D} << Entry{u"kcoolwater"_s, u"扣冷水费"_s, D}
      << Entry{u"kelect"_s, u"扣电费"_s, D} << Entry{u"kroom"_s, u"扣房租"_s, D}
      << Entry{u"roomheader"_s, u"寝室长"_s, D} << Entry{u"checkin"_s, u"入住"_s, D}
      << Entry{u"dormout_date"_s, u"退宿日期"_s, D};
    // the residents' monthly charges
    e << Entry{u"hotwater"_s, u"热水费"_s, D} << Entry{u"coolwater"_s, u"冷水费"_s, D}
      << Entry{u"water"_s, u"水费"_s, D} << Entry{u"elect"_s, u"电费"_s, D}
      << Entry{u"dormin_days"_s, u"入住天数"_s, D} << Entry{u"sdfapproved"_s, u"核准"_s, D};
    // month figures of the attendance results, read by pay formulas (考勤项目)
    const QString A = u"ATTEND"_s;
    // Pairs of field and caption. Take the unit from the caption, since the field names do not
    // follow one rule: late_times is captioned in minutes, yxj_times in days and rover_times in
    // hours, while names ending in _cs are captioned as numbers of occasions.
    const char16_t *const month[][2] = {
        {u"rwork_days", u"上班天数"},   {u"rteamhours", u"上班小时"},   {u"rover_times", u"加班小时"},
        {u"restover_times", u"休息日加班"}, {u"hover_times", u"节日加班"}, {u"late_times", u"迟到分钟"},
        {u"late_cs", u"迟到次数"},      {u"early_times", u"早退分钟"},  {u"early_cs", u"早退次数"},
        {u"absent_days", u"旷工天数"},  {u"absent_cs", u"旷工次数"},    {u"nightfee", u"夜补次数"},
        {u"nightamt", u"夜补金额"},     {u"qk_cs", u"签卡次数"},        {u"yxj_times", u"有薪假天数"},
        {u"wxj_times", u"无薪假天数"},  {u"leave_times", u"请假时长"},  {u"leave_cs", u"请假次数"},
        {u"sjts", u"事假天数"},         {u"bjts", u"病假天数"},         {u"gsjts", u"工伤假天数"},
        {u"cjts", u"产假天数"},         {u"hjts", u"婚假天数"},         {u"njts", u"年假天数"},
        {u"qtjts", u"其它假天数"},      {u"h8_cs", u"满8H次数"},        {u"zbhours", u"正班天数"},
        {u"att_days", u"出勤天数"},
    };
    // The attendance rows share one tag, so the table holds only the two texts that differ.
    for (const auto &m : month)
        e << Entry{QString::fromUtf16(m[0]), QString::fromUtf16(m[1]), A};
    // the round-off carried between pay months
    e << Entry{u"lastkl"_s, u"上月扣零"_s, S} << Entry{u"currkl"_s, u"本月扣零"_s, S};
    // the advances still owed at the account's end
    e << Entry{u"PrePayBalance"_s, u"借支余额"_s, S};
    // the piece wage of the month; the B books read their "K" twin
    e << Entry{u"pieceWage"_s, u"计件金额"_s, S};
    return e;
}

}  // namespace

// Returns a reference to the one shared list, so callers can loop over it without copying.
const QList<Entry> &fixedColumns()
{
    // Built on the first call and kept until the program ends; C++ makes this initialisation
    // happen once even when several threads arrive together.
    static const QList<Entry> list = buildList();
    return list;
}

// Goes through the fixed list and adds what is missing, so running it again on a filled catalogue
// inserts nothing. No transaction is opened here: if a statement throws, undoing the rows inserted
// before it is up to the caller's transaction.
void insertFixedColumns(Database &db, const QString &catalogueTable)
{
    // The table name cannot be bound as a value, so it is checked before it is placed in the three
    // statements below.
    const QString table = Dialect::checkedIdentifier(catalogueTable);
    // Every row is stored under tbname PERSON, also those tagged DORM, SYS_SAL or ATTEND; the
    // group survives only in the tag column. dispfld is fixed at 1, and the five values follow the
    // order of the markers.
    const QString sql = u"insert into %1 (tbname,tbfield,ctitle,dispfld,dispord,tag) values (?,?,?,1,?,?)"_s.arg(table);
    // A catalogue taken over from an older account may lack some of the rows;
    // a column or caption the user already registered is left as it is.
    const QString present = u"select tbfield from %1 where tbname='PERSON' and (tbfield=? or ctitle=?)"_s.arg(table);
    // New rows go after those already there. In an empty catalogue coalesce turns the missing
    // maximum into 0 and the first entry gets 1; where the highest dispord is 120, the first
    // missing entry gets 121, whatever its place in the list.
    int order = db.scalar(u"select coalesce(max(dispord),0) from %1 where tbname='PERSON'"_s.arg(table)).toInt();
    for (const Entry &e : fixedColumns()) {
        // A match on either field or caption skips the entry. If a user's own column already bears
        // the caption 短号, shortno is not added, which keeps the caption from appearing twice. The
        // counter advances only on an insert, so skipped entries leave no gaps in dispord.
        if (!db.hasRows(present, {e.field, e.caption}))
            db.exec(sql, {u"PERSON"_s, e.field, e.caption, ++order, e.tag});
    }
}

}  // namespace PersonCatalogue
