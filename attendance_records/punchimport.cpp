#include "attendance_records/punchimport.h"

#include "attendance_records/punchfiles.h"
#include "attendance_records/punchowners.h"
#include "attendance_records/punchpersons.h"
#include "attendance_records/punchrows.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/texthelpers.h"
#include "platform/spreadsheet/sheetreader.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <map>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kStartedStamp = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kKeptAfterFailure =
    QStringLiteral("失败前已存入%1条记录 (再次导入这个文件时, 已存入的不会重复存入)");
const QString kNotRegular = QStringLiteral("不是普通文件 (管道、设备或文件夹), 不能导入");

// A file that cannot be read ends its import like a database error.
class FileFault {
public:
    explicit FileFault(QString reason) : reason(std::move(reason)) {}
    QString reason;
};

// Opened without waiting (a FIFO would block an ordinary open until a
// writer came), then refused unless it is a regular file.
int openRegular(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw FileFault(QStringLiteral("无法读取文件: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileFault(kNotRegular);
    }
    return fd;
}

QByteArray readWhole(const QString &path)
{
    QFile f;
    if (!f.open(openRegular(path), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw FileFault(QStringLiteral("无法读取文件: %1").arg(f.errorString()));
    const QByteArray content = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FileFault(QStringLiteral("无法读取文件: %1").arg(f.errorString()));
    return content;
}

// yyyy-MM-dd hh:mm added to a line, written digit by digit: every line of
// a file is listed with it
void appendDateTime(QString &out, const PunchFiles::PunchLine &p)
{
    if (!p.hasDateTime()) {
        out += p.dateTimeText;
        return;
    }
    int year = 0, month = 0, day = 0;
    p.when.date().getDate(&year, &month, &day);
    const QTime t = p.when.time();
    if (year < 0 || year > 9999) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, t.hour(), t.minute());
        out += QLatin1StringView(text);
        return;
    }
    char16_t text[16];
    const auto digits = [&](int at, int value, int count) {
        for (int k = count - 1; k >= 0; --k, value /= 10)
            text[at + k] = char16_t(u'0' + value % 10);
    };
    digits(0, year, 4);
    text[4] = u'-';
    digits(5, month, 2);
    text[7] = u'-';
    digits(8, day, 2);
    text[10] = u' ';
    digits(11, t.hour(), 2);
    text[13] = u':';
    digits(14, t.minute(), 2);
    out += QStringView(text, 16);
}

QString shownDateTime(const PunchFiles::PunchLine &p)
{
    QString out;
    appendDateTime(out, p);
    return out;
}

PunchRows::PersonColumns columnsOf(const PunchPersons::Person &p)
{
    return PunchRows::PersonColumns{p.empNo, p.name, p.deptNo, p.deptment, p.fingerNo, p.cardNo};
}

}  // namespace

// One file's work: its result, the owners of its punches, and what became
// of each line.
struct PunchImport::Run {
    FileResult &r;
    QString path;
    QDate termFrom;
    QDate termTo;  // the morning after the account's last day
    std::unique_ptr<PunchOwners> finder;
    // Each line's owner as found (an index into the owners found: a key
    // on a day has one owner before the leavers' ends; -1 for none), the
    // owners the leavers' ends settled otherwise, and whether its punch was
    // written (or was there already). Kept small: a file has many lines
    // and few owners.
    enum class Written : quint8 { No, Stored, Repeat };
    QList<PunchOwners::Owner> owners;
    QList<int> found;
    QHash<int, PunchOwners::Owner> settled;
    QList<Written> written;
    QList<bool> done;  // committed, or decided without a person's punch

    const PunchOwners::Owner &foundOf(qsizetype line) const
    {
        static const PunchOwners::Owner nobody;
        const int at = found.at(line);
        return at < 0 ? nobody : owners.at(at);
    }
    const PunchOwners::Owner &ownerOf(qsizetype line) const
    {
        const auto it = settled.constFind(int(line));
        return it != settled.cend() ? *it : foundOf(line);
    }
    int total = 0;
    int progressed = 0;
    int chunks = 0;
};

PunchImport::PunchImport(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_hidden(hidden)
{
    const AcctCode code = AccountTables::checked(accountCode);
    m_code = code.text();
    m_table = AccountTables::bookTable(QStringLiteral("gatherrec"), code);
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
    if (r.badText)
        parts << QStringLiteral("文字无法识别%1条").arg(r.badText);
    if (r.tooLong)
        parts << QStringLiteral("内容过长%1条").arg(r.tooLong);
    if (r.unknown)
        parts << QStringLiteral("人员未登记%1条").arg(r.unknown);
    if (r.badDateTime)
        parts << QStringLiteral("日期时间错误%1条").arg(r.badDateTime);
    if (r.outOfTerm)
        parts << QStringLiteral("日期超出帐套范围%1条").arg(r.outOfTerm);
    if (r.repeats)
        parts << QStringLiteral("重复%1条").arg(r.repeats);
    return QStringLiteral("状态: 跳过%1条记录 (%2)").arg(r.skipped()).arg(parts.join(QStringLiteral(", ")));
}

void PunchImport::skip(Run &run, int line, Skip why, const QString &text)
{
    FileResult &r = run.r;
    r.skippedLines << SkippedLine{line, why, text};
    switch (why) {
    case Skip::BadText: ++r.badText; break;
    case Skip::TooLong: ++r.tooLong; break;
    case Skip::UnknownPerson: ++r.unknown; break;
    case Skip::BadDateTime: ++r.badDateTime; break;
    case Skip::OutOfTerm: ++r.outOfTerm; break;
    case Skip::Repeat: ++r.repeats; break;
    }
    say(run, QStringLiteral("    跳过: ") + text);
}

// What every layout does with a line once its owner is known: the reasons
// to leave it out, in order, else the punch (written under its chunk's
// locks).
void PunchImport::settle(Run &run, const PunchFiles::PunchLine &p, const PunchOwners::Owner &owner, int at)
{
    if (!p.fault.isEmpty())
        skip(run, p.line, p.tooLong ? Skip::TooLong : Skip::BadText, QStringLiteral("第%1行%2").arg(p.line).arg(p.fault));
    else if (!p.hasDateTime())
        skip(run, p.line, Skip::BadDateTime, QStringLiteral("日期时间错误: ") + p.dateTimeText);
    else if (!inTerm(run, p))
        skip(run, p.line, Skip::OutOfTerm, QStringLiteral("日期超出本月帐套范围: ") + shownDateTime(p));
    else if (!owner.ok())
        skip(run, p.line, Skip::UnknownPerson, owner.reason + QStringLiteral(": ") + p.key);
    else if (run.written.at(at) == Run::Written::Stored)
        ++run.r.stored;
    else
        skip(run, p.line, Skip::Repeat, QStringLiteral("已有相同的刷卡记录"));
}

bool PunchImport::inTerm(const Run &run, const PunchFiles::PunchLine &p)
{
    return p.when.date() >= run.termFrom && p.when.date() <= run.termTo;
}

void PunchImport::progress(Run &run)
{
    if (m_progressSink)
        m_progressSink(++run.progressed, run.total);
}

// The owners of the lines not yet done, found again (the first time: of
// every line). A line with no owner, or one whose punch is not written
// whoever owns it, is done at once; the others wait for their owner's
// chunk, grouped by the owner's number.
void PunchImport::findOwners(Run &run, const PunchFiles::ParsedFile &parsed, const KeyOf &keyOf,
                             std::map<QString, QList<int>> &byPerson)
{
    // the lines done keep the owners they were given: found again, the rest
    // get new ones
    byPerson.clear();
    run.finder = std::make_unique<PunchOwners>(m_db, AcctCode(m_code), m_hidden, run.termFrom, run.termTo.addDays(-1));
    // a key's owner depends on the day only, until the leavers' ends settle it
    QHash<std::pair<QString, qint64>, int> byKeyAndDay;
    // each owner's pending lines in byPerson (whose entries stay where they
    // are): found once an owner, not looked up by number at each line
    std::vector<QList<int> *> pendingOf;
    for (qsizetype i = 0; i < parsed.lines.size(); ++i) {
        if (run.done.at(i))
            continue;
        const PunchFiles::PunchLine &p = parsed.lines.at(i);
        run.found[i] = -1;
        if (p.fault.isEmpty()) {
            const std::pair<QString, qint64> k{p.key, p.when.date().isValid() ? p.when.date().toJulianDay() : 0};
            auto it = byKeyAndDay.constFind(k);
            if (it == byKeyAndDay.cend()) {
                run.owners << run.finder->find(keyOf(p), p.when);
                it = byKeyAndDay.insert(k, int(run.owners.size()) - 1);
            }
            run.found[i] = *it;
        }
        // what the leavers' ends settle is read under the locks
        const PunchOwners::Owner &o = run.foundOf(i);
        if (p.fault.isEmpty() && p.hasDateTime() && o.ok()) {
            const int at = run.found.at(i);
            if (size_t(at) >= pendingOf.size())
                pendingOf.resize(run.owners.size(), nullptr);
            if (!pendingOf[at])
                pendingOf[at] = &byPerson[o.match.person.empNo];
            *pendingOf[at] << int(i);
        } else {
            run.done[i] = true;
            progress(run);
        }
    }
}

// Every layout's lines: the owners of all lines are found with a few reads
// of the persons, then written a chunk of owners at a time, each chunk in a
// transaction of its own that locks its persons before it reads a punch of
// theirs. Between two chunks the import holds nothing, so another clerk's
// save goes in. Once a chunk holds its persons' locks it asks whether their
// owners still hold (a resignation, a card handed over or a new hire may
// have been committed since they were found): when not, the owners of the
// lines left are found again there, and the chunk is made of them. Then
// every line is listed in the file's order.
void PunchImport::store(Run &run, const PunchFiles::ParsedFile &parsed, const KeyOf &keyOf, const Show &show)
{
    const qsizetype n = parsed.lines.size();
    run.total = int(n);
    run.r.read = int(n);
    run.r.lines.reserve(run.r.lines.size() + n + 8);  // a listed line each, and the summary
    run.found = QList<int>(n, -1);
    run.written = QList<Run::Written>(n, Run::Written::No);
    run.done = QList<bool>(n, false);
    try {
        std::map<QString, QList<int>> byPerson;  // pending lines by owner, in binary number order
        findOwners(run, parsed, keyOf, byPerson);
        while (!byPerson.empty()) {
            Transaction tx(m_db);
            QList<int> lines;
            QStringList locked;
            for (;;) {
                lines = chunkOf(run, byPerson, locked);
                run.finder->lock(locked);
                if (run.finder->stillHolds(locked))
                    break;
                findOwners(run, parsed, keyOf, byPerson);
                if (byPerson.empty())
                    break;
            }
            if (byPerson.empty())
                break;  // every line left was decided without a punch
            for (int k = 0; k < m_chunkPersons && !byPerson.empty(); ++k)
                byPerson.erase(byPerson.begin());
            PunchRows::TerminalPunches punches(m_db, AcctCode(m_code), run.termFrom, run.termTo, run.r.started,
                                               lines.size(), locked);
            for (int i : lines) {
                const PunchFiles::PunchLine &p = parsed.lines.at(i);
                if (run.foundOf(i).leaver)
                    run.settled.insert(i, run.finder->settled(run.foundOf(i), keyOf(p), p.when));
                const PunchOwners::Owner &o = run.ownerOf(i);
                if (o.ok() && inTerm(run, p))
                    run.written[i] = punches.add(columnsOf(o.match.person), p.when, p.macNo, o.leaver)
                                         ? Run::Written::Stored
                                         : Run::Written::Repeat;
                progress(run);
            }
            punches.flush();
            run.r.approvedKept += ChangedDays::Recompute(m_db, AcctCode(m_code), punches.changedDays(),
                                                         ReadUseFuzzySetting(m_db));
            TableChanges::announceAfterCommit(m_db, {m_table});
            tx.commit();
            ++run.chunks;
            for (int i : lines) {
                run.done[i] = true;
                if (run.written.at(i) == Run::Written::Stored)
                    ++run.r.committed;
            }
            if (m_betweenChunks && !byPerson.empty())
                m_betweenChunks(run.chunks);
        }
    } catch (...) {
        list(run, parsed, show);
        throw;
    }
    list(run, parsed, show);
}

// The lines of the next chunk's owners, in the file's order, and the persons
// to lock for them (a leaver's new hire too), in number order.
QList<int> PunchImport::chunkOf(const Run &run, const std::map<QString, QList<int>> &byPerson, QStringList &persons) const
{
    QList<int> lines;
    auto it = byPerson.cbegin();
    for (int k = 0; k < m_chunkPersons && it != byPerson.cend(); ++k, ++it)
        lines += it->second;
    std::sort(lines.begin(), lines.end());
    QSet<int> ownersOfChunk;
    for (int i : lines)
        ownersOfChunk.insert(run.found.at(i));
    QSet<QString> numbers;
    for (int at : ownersOfChunk)
        for (const QString &e : PunchOwners::personsOf(run.owners.at(at)))
            numbers.insert(e);
    persons = QStringList(numbers.cbegin(), numbers.cend());
    std::sort(persons.begin(), persons.end());
    return lines;
}

// The lines whose outcome is known, in the file's order.
void PunchImport::list(Run &run, const PunchFiles::ParsedFile &parsed, const Show &show)
{
    for (qsizetype i = 0; i < parsed.lines.size(); ++i) {
        if (!run.done.at(i))
            continue;
        const PunchFiles::PunchLine &p = parsed.lines.at(i);
        if (p.fault.isEmpty())
            show(p, run.ownerOf(i));
        settle(run, p, run.ownerOf(i), int(i));
    }
}

void PunchImport::chenfeng(Run &run)
{
    const PunchFiles::ParsedFile parsed =
        PunchFiles::parseChenfeng(readWhole(run.path), PunchFiles::terminalFromFileName(run.path));
    store(
        run, parsed,
        [](const PunchFiles::PunchLine &p) { return PunchOwners::Key{true, {}, p.key, QStringLiteral("卡号"), {}}; },
        [&](const PunchFiles::PunchLine &p, const PunchOwners::Owner &) {
            say(run, QStringLiteral("卡号：") + p.key + QStringLiteral("  时间：") + p.dateTimeText + QStringLiteral(":00"));
        });
}

void PunchImport::columns(Run &run, const GatherFormat &format)
{
    const PunchFiles::ParsedFile parsed = PunchFiles::parseColumns(readWhole(run.path), format);
    const QString kind = format.mainId.trimmed();
    const bool byCard = kind != GatherFormat::kByEmpNo && kind != GatherFormat::kByDoorId;
    const QString keyLabel = byCard ? QStringLiteral("卡号") : kind;
    // 门禁编号 finds the person by DoorId; the punch is theirs as by 工号
    const PunchPersons::Column column =
        kind == GatherFormat::kByEmpNo ? PunchPersons::Column::EmpNo : PunchPersons::Column::DoorId;
    // a name padded once an owner, not at each of its lines (its width is
    // counted in GBK); the lines are shown once every owner is settled, so
    // an owner stays where it is while they are
    QHash<const PunchOwners::Owner *, QString> paddedNames;
    store(
        run, parsed,
        [&](const PunchFiles::PunchLine &p) { return PunchOwners::Key{byCard, column, p.key, keyLabel, {}}; },
        [&](const PunchFiles::PunchLine &p, const PunchOwners::Owner &owner) {
            auto padded = paddedNames.constFind(&owner);
            if (padded == paddedNames.cend())
                padded = paddedNames.insert(&owner, PadRight(owner.match.person.name, 10));
            QString line;
            line.reserve(padded->size() + keyLabel.size() + p.key.size() + 40);
            line += QStringLiteral("姓名：");
            line += *padded;
            line += u' ';
            line += keyLabel;
            line += QStringLiteral("：");
            line += PadRight(p.key, 10);
            line += QStringLiteral("  时间：");
            appendDateTime(line, p);
            say(run, line);
        });
}

void PunchImport::finger(Run &run, const GatherFormat &format)
{
    ::close(openRegular(run.path));
    QString error;
    std::unique_ptr<SheetReader> sheet = SheetReader::open(run.path, &error);
    if (!sheet)
        throw FileFault(error.isEmpty() ? QStringLiteral("请选择EXCEL数据表格！") : error);
    const PunchFiles::ParsedFile parsed = PunchFiles::parseFingerSheet(*sheet, format, &error);
    if (!error.isEmpty())
        throw FileFault(error);
    store(
        run, parsed,
        [](const PunchFiles::PunchLine &p) {
            return PunchOwners::Key{false, PunchPersons::Column::FingerNo, p.key, QStringLiteral("考勤登记号"),
                                    QStringLiteral("人事档案未登记此人")};
        },
        [&](const PunchFiles::PunchLine &p, const PunchOwners::Owner &owner) {
            const QString state = !p.hasDateTime() ? QStringLiteral("打卡时间错误")
                                  : owner.ok()     ? QStringLiteral("匹配正常")
                                                   : owner.reason;
            say(run, QStringLiteral("[考勤登记号]：") + p.key + QStringLiteral("  [考勤机器号]：") + p.macText
                         + QStringLiteral("  [时间]：") + p.dateTimeText + QStringLiteral("  [员工]：")
                         + owner.match.person.name + QStringLiteral("  [部门]：") + owner.match.person.deptment
                         + QStringLiteral("  [状态]：") + state);
        });
}

PunchImport::FileResult PunchImport::importFile(const QString &path, const GatherFormat &format)
{
    FileResult r;
    r.path = path;
    const QDateTime now = m_clock();
    r.started = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    Run run{r, path};
    say(run, QStringLiteral("状态: 导入文件") + path + QStringLiteral(" ..."));
    try {
        // the account's days, and the morning after its last for night shifts
        const auto term = Accounts::termOf(m_db, AcctCode(m_code));
        run.termFrom = term.first;
        run.termTo = term.second.addDays(1);
        if (format.isChenfeng())
            chenfeng(run);
        else if (format.isFinger())
            finger(run, format);
        else
            columns(run, format);
        r.ok = true;
    } catch (const FileFault &e) {
        r.failure = e.reason;
    } catch (const DbError &e) {
        r.failure = e.reason();
    } catch (const std::exception &e) {
        r.failure = DbReason::fromException(e);
    }
    // after a failure only the chunks committed before it stay
    if (!r.ok)
        r.stored = r.committed;
    say(run, QStringLiteral("状态: %1条记录被读取").arg(r.read));
    if (r.ok) {
        say(run, QStringLiteral("状态: 存入%1条记录").arg(r.stored));
        if (r.skipped() > 0)
            say(run, skipSummary(r));
    } else if (r.stored > 0) {
        say(run, QStringLiteral("状态: ") + kKeptAfterFailure.arg(r.stored));
    }
    say(run, QStringLiteral("采集时间: ") + r.started.toString(kStartedStamp));
    say(run, QStringLiteral("状态: 文件") + path
                 + (r.ok ? QStringLiteral(" 导入成功") : QStringLiteral(" 导入失败: ") + r.failure));
    writeLog(r);
    say(run, QString());
    return r;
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
        if (r.stored > 0)
            content << kKeptAfterFailure.arg(r.stored);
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
