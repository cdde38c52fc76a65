/*
 * Empties a serial card terminal into a download file and turns that file's lines into punches of
 * one account. The read method drives a run: it opens the port through the link, has batches
 * appended to a file in a temporary folder until none is left, closes the port and hands the lines
 * to store. That method works in one transaction, finding and locking the card holders before it
 * adds punches, logging what it cannot place and recomputing the changed days. The port handle is
 * a member, so that a run left midway can still be closed.
 */
#include "attendance_records/terminalcards.h"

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
#include "database/dialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

namespace {

const QString kLibraryName = QStringLiteral("libtarnix.so");
// Serial line settings in the usual notation: 9600 baud, no parity, 8 data bits, 1 stop bit.
const char *const kSettings = "9600,n,8,1";

}  // namespace

QString TarnixLibrary::missingMessage()
{
    return QStringLiteral("找不到考勤机通讯库 ") + kLibraryName;
}

QStringList TarnixLibrary::defaultCandidates()
{
    QStringList out;
    // The program's folder is known only once a QCoreApplication exists; without one the bare name
    // is the single candidate.
    if (QCoreApplication::instance())
        out << QDir(QCoreApplication::applicationDirPath()).filePath(kLibraryName);
    out << kLibraryName;  // dlopen searches the library path for a bare name
    return out;
}

// Each candidate gets a fresh object, so nothing resolved from a rejected file carries over. The
// reasons gather one entry per failed candidate and reach *error only when all have failed; on
// success *error is left as it was.
std::unique_ptr<TarnixLibrary> TarnixLibrary::load(QString *error, const QStringList &candidates)
{
    QString reasons;
    for (const QString &name : candidates) {
        std::unique_ptr<TarnixLibrary> lib(new TarnixLibrary);
        lib->m_lib.setFileName(name);
        if (!lib->m_lib.load()) {
            reasons += QStringLiteral("\n") + lib->m_lib.errorString();
            continue;
        }
        // the C exports of terminal_link/tarnix.h
        lib->m_open = reinterpret_cast<OpenFn>(lib->m_lib.resolve("OpenComm"));
        lib->m_read = reinterpret_cast<ReadFn>(lib->m_lib.resolve("ReadRecord"));
        lib->m_close = reinterpret_cast<CloseFn>(lib->m_lib.resolve("CloseComm"));
        // The call wrappers use these pointers without a null test, so a library lacking one of
        // the three is turned down here.
        if (lib->m_open && lib->m_read && lib->m_close)
            return lib;
        reasons += QStringLiteral("\n") + name + QStringLiteral(": OpenComm/ReadRecord/CloseComm");
        lib->m_lib.unload();
    }
    if (error)
        *error = missingMessage() + reasons;
    return nullptr;
}

int TarnixLibrary::openComm(int port, const char *settings)
{
    return m_open(static_cast<short>(port), settings);
}

int TarnixLibrary::readRecord(int handle, int address, int command, const QString &filePath)
{
    // room for the 124 packed 17-byte records of one reply; the records are
    // not used, the lines of the file are
    alignas(8) std::array<unsigned char, 124 * 17 + 64> records{};
    // The encoded path needs a named variable: constData() points into it for the whole call.
    const QByteArray path = QFile::encodeName(filePath);
    return m_read(handle, static_cast<unsigned char>(address), static_cast<unsigned char>(command), records.data(),
                  path.constData(), 1);
}

int TarnixLibrary::closeComm(int handle)
{
    return m_close(handle);
}

namespace {

// Both the first search and the check after locking build their key here, so the two ask about the
// card in the same way.
PunchOwners::Key cardKey(const QString &card)
{
    return PunchOwners::Key{true, {}, card, QStringLiteral("卡号"), {}};
}

}  // namespace

std::optional<TerminalCards::Record> TerminalCards::parseLine(const QString &line)
{
    // The header's sample line splits into 13 fields: field 0 is the card, fields 1 to 6 give
    // 2026,3,5,7,58,9, and the rest are ignored.
    const QStringList f = line.trimmed().split(u',');
    if (f.size() < 7)
        return std::nullopt;
    const QString card = f.at(0).trimmed();
    if (card.isEmpty())
        return std::nullopt;
    // Compares with the plain digits 0 to 9, so digits of other scripts are refused too. The
    // length of the card is not checked.
    for (QChar c : card)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        v[i] = f.at(i + 1).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Numbers that parse can still name no real moment: 2026,2,30 fails as a day and 24,0,0 as a
    // time.
    const QDate day(v[0], v[1], v[2]);
    const QTime time(v[3], v[4], v[5]);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return Record{card, QDateTime(day, time)};
}

TerminalCards::TerminalCards(TerminalLink &link) : m_link(link)
{
    // DMSYS is looked at on each call, not here, so the object may be built before it is set.
    m_clock = [] { return DMSYS ? DMSYS->serverNow() : QDateTime::currentDateTime(); };
}

TerminalCards::~TerminalCards()
{
    // Once the port is open, read puts the handle back to 0 before it returns. A positive handle
    // here means an exception cut a run short.
    if (m_handle > 0)
        m_link.closeComm(m_handle);
}

TerminalCards::Result TerminalCards::read(Database &db, const QString &accountCode, PersonScope::Hidden hidden,
                                          bool mayImport)
{
    Result r;
    // the terminal forgets what it sends: read only what may be stored
    if (!mayImport) {
        r.messages << Message{kNoImportRight, QStringLiteral("错误")};
        return r;
    }
    // harmless on 0 and on a handle already closed
    m_link.closeComm(m_handle);
    m_handle = m_link.openComm(kPort, kSettings);
    if (m_handle <= 0) {
        r.messages << Message{QStringLiteral("打开通讯口失败，请检查考勤机是否连接正常或查看考勤机参数设置是否有误!"),
                              QStringLiteral("错误")};
        m_link.closeComm(m_handle);
        m_handle = 0;
        return r;
    }

    // a private folder: nothing of another run, user or program is read
    QTemporaryDir folder;
    if (!folder.isValid()) {
        m_link.closeComm(m_handle);
        m_handle = 0;
        r.messages << Message{QStringLiteral("无法建立临时文件夹: ") + folder.errorString(), QStringLiteral("错误")};
        return r;
    }
    const QString file = folder.filePath(QStringLiteral("Gather.Txt"));
    // A positive count only means there may be more. It is not added up, because the records are
    // counted later from the lines of the file.
    for (;;) {
        const int n = m_link.readRecord(m_handle, kAddress, kReadCommand, file);
        if (n == 0)
            break;
        if (n < 0) {
            // what was appended before stays and is stored below
            r.messages << Message{QStringLiteral("提取数据失败!"), QStringLiteral("错误")};
            break;
        }
    }
    // The port is released before parsing and database work, which need nothing more from the
    // terminal.
    m_link.closeComm(m_handle);
    m_handle = 0;

    QStringList lines;
    QFile f(file);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            // QTemporaryDir deletes its folder when read returns; switching that off keeps the
            // only copy of the records.
            folder.setAutoRemove(false);
            r.keptFile = file;
            r.messages << Message{QStringLiteral("无法读取文件 %1: %2").arg(file, f.errorString()), QStringLiteral("错误")};
            return r;
        }
        for (const QByteArray &raw : f.readAll().split('\n')) {
            // Latin-1 maps every byte to one character, so a damaged line still decodes and can be
            // logged. Trimming also drops the carriage return of a CRLF ending.
            const QString line = QString::fromLatin1(raw).trimmed();
            if (!line.isEmpty())
                lines << line;
        }
    }
    if (lines.isEmpty())
        return r;
    // Collected before the store, so the caller has the cards even when the store fails. A card
    // punched twice appears twice.
    for (const QString &line : lines)
        if (const std::optional<Record> rec = parseLine(line))
            r.cards << rec->card;
    try {
        store(db, accountCode, hidden, lines, r);
    } catch (const DbError &e) {
        // the terminal has let go of these records: keep them on disk
        folder.setAutoRemove(false);
        r.keptFile = file;
        // These counts rise before the commit, so after a failure they would report punches that
        // were not kept. The records count and the cards stay.
        r.stored = r.repeats = r.logged = 0;
        r.messages << Message{QStringLiteral("刷卡记录存入失败: %1\n读出的记录保存在 %2").arg(e.reason(), file),
                              QStringLiteral("错误")};
    }
    return r;
}

void TerminalCards::store(Database &db, const QString &accountCode, PersonScope::Hidden hidden,
                          const QStringList &lines, Result &r)
{
    const AcctCode code = AccountTables::checked(accountCode);
    const QString table = AccountTables::bookTable(QStringLiteral("gatherrec"), code);
    const QDateTime now = m_clock();
    // Cuts the milliseconds: 07:58:09.640 becomes 07:58:09.
    const QDateTime incept(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));

    QStringList logLines;
    Transaction tx(db);
    // the account's days, and the morning after its last for night shifts
    const auto [termFrom, termTo] = Accounts::termOf(db, code);
    // For a term of 1 to 31 March this is 1 April.
    const QDate lastDay = termTo.addDays(1);
    // every line's owner first, all of them locked in the one order before
    // a punch of theirs is read
    PunchOwners owners(db, code, hidden, termFrom, termTo);
    struct Line {
        QString text;
        std::optional<Record> rec;
        PunchOwners::Owner owner;
    };
    QList<Line> read;
    for (const QString &line : lines) {
        Line l{line, parseLine(line), {}};
        // Lines without a record or outside these days keep an empty owner; the second pass logs
        // them before it looks at the owner.
        if (l.rec && l.rec->when.date() >= termFrom && l.rec->when.date() <= lastDay)
            l.owner = owners.find(cardKey(l.rec->card), l.rec->when);
        read << l;
    }
    owners.lock();
    PunchRows::TerminalPunches punches(db, code, termFrom, lastDay, incept, read.size(), owners.persons());
    // Each line ends as stored, repeated or logged, so after a full pass records equals stored +
    // repeats + logged. Ten lines with one unknown card and two repeats give 7, 2 and 1.
    for (const Line &l : read) {
        ++r.records;
        if (!l.rec) {
            logLines << QStringLiteral("无法识别: ") + l.text;
            continue;
        }
        const QDate day = l.rec->when.date();
        if (day < termFrom || day > lastDay) {
            logLines << QStringLiteral("日期超出本月帐套范围: ") + l.text;
            continue;
        }
        // The owner was found before the persons were locked, so it is settled again now, with the
        // same card and moment.
        const PunchOwners::Owner owner = owners.settled(l.owner, cardKey(l.rec->card), l.rec->when);
        if (!owner.ok()) {
            logLines << owner.reason + QStringLiteral(": ") + l.text;
            continue;
        }
        const PunchPersons::Person &p = owner.match.person;
        if (punches.add({p.empNo, p.name, p.deptNo, p.deptment, p.fingerNo, p.cardNo}, l.rec->when, kTerminalNo,
                        owner.leaver))
            ++r.stored;
        else
            ++r.repeats;
    }
    // Punches still held back must reach the table before the recompute below.
    punches.flush();
    if (!logLines.isEmpty()) {
        r.logged = int(logLines.size());
        // One row holds the whole run: a line with the count, then one line per record. It belongs
        // to the same transaction, so a failed store leaves no log entry either.
        db.exec(QStringLiteral("insert into gathermessage (style,fdate,ftime,ftype,content) values (?,?,?,?,?)"),
                {QStringLiteral("警告"), Dialect::dateTimeToDb(db.kind(), incept), incept.toString(QStringLiteral("hh:mm:ss")),
                 QStringLiteral("读卡"),
                 QStringLiteral("考勤机读卡: %1条记录没有存入考勤记录\n").arg(logLines.size()) + logLines.join(u'\n')});
    }
    r.approvedKept = ChangedDays::Recompute(db, code, punches.changedDays(), ReadUseFuzzySetting(db));
    TableChanges::announceAfterCommit(db, {table});
    tx.commit();
}
