#include "attendance_records/punchimport.h"

#include "attendance_records/punchfiles.h"
#include "attendance_records/punchpersons.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/texthelpers.h"
#include "platform/spreadsheet/sheetreader.h"

#include <QFile>
#include <QSqlQuery>

namespace {

const QString kCallByCard =
    QStringLiteral("execute At_ImportFromFile :filename,:card_no,:mac_no,:sattdattime,:incept_time,:zt");
const QString kCallByCardColumns =
    QStringLiteral("execute At_ImportFromFile :filename,:empard,:mac_no,:sattdattime,:incept_time,:zt");
const QString kCallByNumber = QStringLiteral(
    "execute At_ImportFromFile_NoCard_no :filename,:empard,:mac_no,:sattdattime,:incept_time,:zt,:datetimefmt");
const QString kFingerForm = QStringLiteral("yyyy-mm-dd hh:mm:ss");
const QString kStamp = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A file that cannot be read ends its import like a database error.
class FileFault {
public:
    explicit FileFault(QString reason) : reason(std::move(reason)) {}
    QString reason;
};

QByteArray readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileFault(QStringLiteral("无法读取文件: %1").arg(f.errorString()));
    return f.readAll();
}

QString unknownText(const PunchPersons::Match &m, const QString &what)
{
    return m.found == PunchPersons::Found::Several ? QStringLiteral("多个人员的%1相同").arg(what)
                                                   : QStringLiteral("人事档案中没有这个%1").arg(what);
}

QString shownDateTime(const PunchFiles::PunchLine &p)
{
    return p.hasDateTime() ? p.when.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : p.dateTimeText;
}

}  // namespace

struct PunchImport::Run {
    FileResult &r;
    QString path;
    ProcCommand command;
    int total = 0;
    int done = 0;
};

PunchImport::PunchImport(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_hidden(hidden)
{
    const AcctCode code = AccountTables::checked(accountCode);
    m_code = code.text();
    m_table = AccountTables::bookTable(QStringLiteral("gatherrec"), code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), code);
    m_clock = [] { return DMSYS ? DMSYS->serverNow() : QDateTime::currentDateTime(); };
}

void PunchImport::say(Run &run, const QString &line)
{
    run.r.lines << line;
    if (m_lineSink)
        m_lineSink(line);
}

QString PunchImport::skipSummary(const FileResult &r)
{
    QStringList parts;
    if (r.unknown)
        parts << QStringLiteral("人员未登记%1条").arg(r.unknown);
    if (r.badDateTime)
        parts << QStringLiteral("日期时间错误%1条").arg(r.badDateTime);
    if (r.repeats)
        parts << QStringLiteral("重复%1条").arg(r.repeats);
    return QStringLiteral("状态: 跳过%1条记录 (%2)").arg(r.skipped()).arg(parts.join(QStringLiteral(", ")));
}

namespace {

// Shared steps of a data line: the skip bookkeeping and the call.
struct LineSteps {
    PunchImport::FileResult &r;
    std::function<void(const QString &)> say;

    void skip(int line, PunchImport::Skip why, const QString &text)
    {
        r.skippedLines << PunchImport::SkippedLine{line, why, text};
        switch (why) {
        case PunchImport::Skip::UnknownPerson: ++r.unknown; break;
        case PunchImport::Skip::BadDateTime: ++r.badDateTime; break;
        case PunchImport::Skip::Repeat: ++r.repeats; break;
        }
        say(QStringLiteral("    跳过: ") + text);
    }
    // Calls the procedure; false when the punch was a repeat.
    void store(ProcCommand &command, const QString &call, const QVariantList &values, int line)
    {
        command.setCommandText(call);
        command.setParameters(values);
        command.execute();
        if (command.output(QStringLiteral("stored")).toInt() == 1)
            ++r.stored;
        else
            skip(line, PunchImport::Skip::Repeat, QStringLiteral("已有相同的刷卡记录"));
    }
};

}  // namespace

void PunchImport::chenfeng(Run &run)
{
    const PunchFiles::ParsedFile parsed =
        PunchFiles::parseChenfeng(readWhole(run.path), PunchFiles::terminalFromFileName(run.path));
    run.total = int(parsed.lines.size());
    const SqlPart scope = PersonScope::condition(PersonScope::State::Live, m_hidden);
    LineSteps steps{run.r, [&](const QString &l) { say(run, l); }};
    for (const PunchFiles::PunchLine &p : parsed.lines) {
        ++run.r.read;
        say(run, QStringLiteral("卡号：") + p.key + QStringLiteral("  时间：") + p.dateTimeText + QStringLiteral(":00"));
        const PunchPersons::Match m = PunchPersons::byCard(m_db, m_personTable, p.key, scope);
        if (!p.hasDateTime())
            steps.skip(p.line, Skip::BadDateTime, QStringLiteral("日期时间错误: ") + p.dateTimeText);
        else if (!m.ok())
            steps.skip(p.line, Skip::UnknownPerson, unknownText(m, QStringLiteral("卡号")) + QStringLiteral(": ") + p.key);
        else
            steps.store(run.command, kCallByCard, {m_code, p.key, p.macNo, p.dateTimeText, Dialect::dateTimeToDb(m_db.kind(), run.r.started), 0},
                        p.line);
        if (m_progressSink)
            m_progressSink(++run.done, run.total);
    }
}

void PunchImport::columns(Run &run, const GatherFormat &format)
{
    const PunchFiles::ParsedFile parsed = PunchFiles::parseColumns(readWhole(run.path), format);
    run.total = int(parsed.lines.size());
    const SqlPart scope = PersonScope::condition(PersonScope::State::Live, m_hidden);
    const QString kind = format.mainId.trimmed();
    const bool byCard = kind != GatherFormat::kByEmpNo && kind != GatherFormat::kByDoorId;
    LineSteps steps{run.r, [&](const QString &l) { say(run, l); }};
    for (const PunchFiles::PunchLine &p : parsed.lines) {
        ++run.r.read;
        const PunchPersons::Match m =
            byCard ? PunchPersons::byCard(m_db, m_personTable, p.key, scope)
                   : PunchPersons::byColumn(m_db, m_personTable,
                                            kind == GatherFormat::kByEmpNo ? PunchPersons::Column::EmpNo
                                                                           : PunchPersons::Column::DoorId,
                                            p.key, scope);
        const QString keyLabel = byCard ? QStringLiteral("卡号") : kind;
        say(run, QStringLiteral("姓名：") + PadRight(m.person.name, 10) + u' ' + keyLabel + QStringLiteral("：")
                     + PadRight(p.key, 10) + QStringLiteral("  时间：") + shownDateTime(p));
        const QVariant started = Dialect::dateTimeToDb(m_db.kind(), run.r.started);
        if (!p.hasDateTime())
            steps.skip(p.line, Skip::BadDateTime, QStringLiteral("日期时间错误: ") + p.dateTimeText);
        else if (!m.ok())
            steps.skip(p.line, Skip::UnknownPerson, unknownText(m, keyLabel) + QStringLiteral(": ") + p.key);
        else if (byCard)
            steps.store(run.command, kCallByCardColumns, {m_code, p.key, p.macNo, p.dateTimeText, started, 1}, p.line);
        else  // 工号, and 门禁编号 by the person found
            steps.store(run.command, kCallByNumber,
                        {m_code, m.person.empNo, p.macNo, p.dateTimeText, started, 1,
                         format.separateFields() ? GatherFormat::kDashed : format.dateTimeFmt},
                        p.line);
        if (m_progressSink)
            m_progressSink(++run.done, run.total);
    }
}

void PunchImport::finger(Run &run, const GatherFormat &format)
{
    QString error;
    std::unique_ptr<SheetReader> sheet = SheetReader::open(run.path, &error);
    if (!sheet)
        throw FileFault(error.isEmpty() ? QStringLiteral("请选择EXCEL数据表格！") : error);
    const PunchFiles::ParsedFile parsed = PunchFiles::parseFingerSheet(*sheet, format, &error);
    if (!error.isEmpty())
        throw FileFault(error);
    run.total = int(parsed.lines.size());
    const SqlPart scope = PersonScope::condition(PersonScope::State::Live, m_hidden);
    LineSteps steps{run.r, [&](const QString &l) { say(run, l); }};
    for (const PunchFiles::PunchLine &p : parsed.lines) {
        ++run.r.read;
        const PunchPersons::Match m =
            PunchPersons::byColumn(m_db, m_personTable, PunchPersons::Column::FingerNo, p.key, scope);
        const QString state = !p.hasDateTime() ? QStringLiteral("打卡时间错误")
                              : m.ok()         ? QStringLiteral("匹配正常")
                              : m.found == PunchPersons::Found::Several ? QStringLiteral("多个人员的考勤登记号相同")
                                                                        : QStringLiteral("人事档案未登记此人");
        say(run, QStringLiteral("[考勤登记号]：") + p.key + QStringLiteral("  [考勤机器号]：") + p.macText
                     + QStringLiteral("  [时间]：") + p.dateTimeText + QStringLiteral("  [员工]：") + m.person.name
                     + QStringLiteral("  [部门]：") + m.person.deptment + QStringLiteral("  [状态]：") + state);
        if (!p.hasDateTime())
            steps.skip(p.line, Skip::BadDateTime, QStringLiteral("日期时间错误: ") + p.dateTimeText);
        else if (!m.ok())
            steps.skip(p.line, Skip::UnknownPerson, state + QStringLiteral(": ") + p.key);
        else
            steps.store(run.command, kCallByNumber,
                        {m_code, m.person.empNo, p.macNo, p.dateTimeText,
                         Dialect::dateTimeToDb(m_db.kind(), run.r.started), 1, kFingerForm},
                        p.line);
        if (m_progressSink)
            m_progressSink(++run.done, run.total);
    }
}

PunchImport::FileResult PunchImport::importFile(const QString &path, const GatherFormat &format)
{
    FileResult r;
    r.path = path;
    const QDateTime now = m_clock();
    r.started = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    Run run{r, path, ProcCommand(m_db)};
    say(run, QStringLiteral("状态: 导入文件") + path + QStringLiteral(" ..."));
    try {
        Transaction tx(m_db);
        if (format.isChenfeng())
            chenfeng(run);
        else if (format.isFinger())
            finger(run, format);
        else
            columns(run, format);
        r.approvedKept = recomputeStored(r);
        TableChanges::announceAfterCommit(
            m_db, {m_table, AccountTables::bookTable(QStringLiteral("attendrec"), AcctCode(m_code))});
        tx.commit();
        r.ok = true;
    } catch (const FileFault &e) {
        r.failure = e.reason;
    } catch (const DbError &e) {
        r.failure = e.reason();
    } catch (const std::exception &e) {
        r.failure = QString::fromLocal8Bit(e.what());
    }
    if (!r.ok)
        r.stored = 0;
    say(run, QStringLiteral("状态: %1条记录被读取").arg(r.read));
    if (r.ok) {
        say(run, QStringLiteral("状态: 存入%1条记录").arg(r.stored));
        if (r.skipped() > 0)
            say(run, skipSummary(r));
    }
    say(run, QStringLiteral("采集时间: ") + r.started.toString(kStamp));
    say(run, QStringLiteral("状态: 文件") + path
                 + (r.ok ? QStringLiteral(" 导入成功") : QStringLiteral(" 导入失败: ") + r.failure));
    writeLog(r);
    say(run, QString());
    return r;
}

// The person-days the file stored punches on (its rows carry the file's
// start time) are computed again before the file commits.
int PunchImport::recomputeStored(const FileResult &r)
{
    if (r.stored == 0)
        return 0;
    QList<ChangedDays::PersonDay> days;
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_no,att_date from %1 where incept_time=? and cz=0 group by emp_no,att_date").arg(m_table),
        {Dialect::dateTimeToDb(m_db.kind(), r.started)});
    while (q.next())
        days << ChangedDays::PersonDay{q.value(0).toString().trimmed(), Dialect::dateFromDb(q.value(1))};
    return ChangedDays::Recompute(m_db, AcctCode(m_code), days, ReadUseFuzzySetting(m_db));
}

void PunchImport::writeLog(FileResult &r)
{
    QStringList content;
    content << QStringLiteral("文件: ") + r.path;
    if (r.ok) {
        content << QStringLiteral("导入成功: 读取%1条记录, 存入%2条记录, 跳过%3条记录").arg(r.read).arg(r.stored).arg(r.skipped());
        for (const SkippedLine &s : r.skippedLines)
            content << QStringLiteral("第%1行: %2").arg(s.line).arg(s.text);
    } else {
        content << QStringLiteral("导入失败: ") + r.failure;
    }
    const QString style = !r.ok ? QStringLiteral("错误") : r.skipped() > 0 ? QStringLiteral("警告") : QStringLiteral("信息");
    try {
        m_db.exec(QStringLiteral("insert into gathermessage (style,fdate,ftime,ftype,content) values (?,?,?,?,?)"),
                  {style, Dialect::dateTimeToDb(m_db.kind(), r.started), r.started.toString(QStringLiteral("hh:mm:ss")),
                   QStringLiteral("导入采集文件"), content.join(u'\n')});
    } catch (const DbError &e) {
        const QString line = QStringLiteral("状态: 日志写入失败: ") + e.reason();
        r.lines << line;
        if (m_lineSink)
            m_lineSink(line);
    }
}

QList<PunchImport::FileResult> PunchImport::importFiles(const QStringList &paths, const GatherFormat &format)
{
    QList<FileResult> out;
    for (const QString &path : paths)
        out << importFile(path, format);
    const QString last = QStringLiteral("共导入: %1个文件").arg(paths.size());
    if (m_lineSink)
        m_lineSink(last);
    return out;
}
