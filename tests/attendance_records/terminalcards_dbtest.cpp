// 读卡 end to end: libtarnix.so loaded at run time, COM1 pointed at a
// pseudo-terminal played by a simulated card terminal, the find-by-card
// dialog's card edit, the punches stored and the collection log.

#include "attendance_records/terminalcards.h"
#include "attendance_records/windows/terminalcardsui.h"
#include "core/loginstate.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "personnel/windows/frmfindbycard_no.h"
#include "personnel/windows/personhooks.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"
#include "tests/terminal_link/support/fake_terminal.h"
#include "tests/terminal_link/support/pty_pair.h"
#include "terminal_link/link.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace testfile_attendance_records_terminalcards_dbtest {

using tarnix::testing::Bytes;

namespace {

struct Punch {
    int card;
    int month, day, hour, minute, second;
};

std::uint8_t bcd(int v)
{
    return static_cast<std::uint8_t>((v / 10) * 16 + v % 10);
}

// The 8-byte record of command 0x90: the card in BCD, low byte first, and
// the packed time word.
Bytes wireRecords(const std::vector<Punch> &punches)
{
    Bytes out;
    for (const Punch &p : punches) {
        out.push_back(bcd(p.card % 100));
        out.push_back(bcd(p.card / 100 % 100));
        out.push_back(bcd(p.card / 10000 % 100));
        out.push_back(bcd(p.card / 1000000 % 100));
        const std::uint32_t word = std::uint32_t(p.second) | std::uint32_t(p.minute) << 6 | std::uint32_t(p.hour) << 12
                                   | std::uint32_t(p.day) << 17 | std::uint32_t(p.month) << 22;
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
    return out;
}

Bytes answerWith(const std::vector<Punch> &punches)
{
    return tarnix::testing::readAnswer(0x90, std::uint8_t(punches.size()), wireRecords(punches));
}

// The year the library gives a month and day: this year, or last year when
// the day is still to come.
int yearOf(int month, int day)
{
    const QDate today = QDate::currentDate();
    const QDate d(today.year(), month, day);
    return d > today ? today.year() - 1 : today.year();
}

// Plays the terminal on a thread of its own: each request gets the next
// answer. It goes in step with the library rather than with the clock: it
// waits for each request as long as 读卡 runs, and the test stops it once 读卡
// has returned. The library confirms a good answer with one byte; the
// confirm is the link's own tests' business, and a pseudo-terminal can lose
// it to the purge before the next request, so confirms met where a request
// should start are passed over, and the last one is not waited for.
class Terminal {
public:
    Terminal(tarnix::testing::PtyPair &pty, std::vector<Bytes> answers)
    {
        m_served = std::async(std::launch::async, [&pty, answers = std::move(answers), this] {
            const Bytes expected = tarnix::testing::bytes({0x01, 0x3A, 0xFA, 0x01, 0x90, 0x90, 0x90});
            int served = 0;
            for (const Bytes &answer : answers) {
                Bytes request = pty.readMaster(1, m_stop);
                while (request.size() == 1 && request.front() == tarnix::kConfirm)
                    request = pty.readMaster(1, m_stop);
                const Bytes rest = pty.readMaster(expected.size() - 1, m_stop);
                request.insert(request.end(), rest.begin(), rest.end());
                if (request != expected)
                    break;
                pty.writeMaster(answer);
                ++served;
            }
            return served;
        });
    }
    ~Terminal()
    {
        m_stop.raise();
        if (m_served.valid())
            m_served.wait();
    }
    // The requests answered; called once 读卡 has returned.
    int served()
    {
        m_stop.raise();
        return m_served.get();
    }

private:
    tarnix::testing::StopSignal m_stop;
    std::future<int> m_served;
};

class TerminalCardsTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ASSERT_TRUE(pty.ok());
        SetTerminalLibraryCandidates({QStringLiteral(ATTEND_TARNIX_LIBRARY)});
        PersonHooks::readTerminalCards = ReadTerminalCards;
        addPerson("001", "张三", "5678");
        addPerson("002", "李四", "000123");
        // the terminal's records carry no year: the library gives them this
        // year or the last; the account's days are set to hold the March
        // days the tests read
        const QDate first = qMin(QDate(yearOf(3, 5), 3, 5), QDate(yearOf(3, 6), 3, 6));
        const QDate last = qMax(QDate(yearOf(3, 5), 3, 5), QDate(yearOf(3, 6), 3, 6));
        db().exec(QStringLiteral("update attaccount set termfrom=?, termto=? where accname=?"),
                  {Dialect::dateToDb(db().kind(), first), Dialect::dateToDb(db().kind(), last), AccountName});
    }
    void TearDown() override
    {
        PersonHooks::readTerminalCards = nullptr;
        SetTerminalLibraryCandidates({});
        ProgramDbTest::TearDown();
    }

    void addPerson(const char *no, const char *name, const char *card)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,card_no,cz,invisible,uncalatt) "
                                 "values (?,?,?,?,?,0,0,?)")
                      .arg(AccountCode),
                  {QString::fromUtf8(no), QString::fromUtf8(name), QStringLiteral("01"), QStringLiteral("生产部"),
                   QString::fromUtf8(card), QStringLiteral("否")});
    }

    std::unique_ptr<Terminal> serve(std::vector<Bytes> answers)
    {
        return std::make_unique<Terminal>(pty, std::move(answers));
    }

    // 读卡 in the find-by-card dialog; the edit's text after it.
    QString readCard(const QString &before = QStringLiteral("keep"))
    {
        TFrmFindbyCard_no dlg;
        dlg.Edit1->setText(before);
        EXPECT_TRUE(dlg.btnReadCard->isEnabled());
        QTest::mouseClick(dlg.btnReadCard, Qt::LeftButton);
        return dlg.Edit1->text();
    }

    // A clerk whose rights on the import window are the given edit right.
    void loginAsClerk(bool importRight)
    {
        ProgramDbTest::loginAsClerk(QStringLiteral("x1"), QStringLiteral("导入采集文件"), importRight);
    }

    // emp_no|mac_no|attdatetime|card_no of every punch
    QStringList punches()
    {
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no,mac_no,att_date,att_time,card_no,flag,calqk from gatherrec%1 order by emp_no,att_time")
                .arg(AccountCode));
        while (nextRow(q)) {
            QStringList row;
            for (int i = 0; i < 7; ++i)
                row << q.value(i).toString().trimmed().left(i == 2 ? 10 : 20);
            out << row.join(u'|');
        }
        return out;
    }
    QStringList logEntries()
    {
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select style,ftype,content from gathermessage order by issue"));
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed() + u'|'
                       + q.value(2).toString();
        return out;
    }

    tarnix::testing::PtyPair pty;
    tarnix::testing::ComPortEnv com1{1, pty.slavePath()};
    MessageRecorder messages;
};

TEST_F(TerminalCardsTest, CardsReadFillTheEditAndAreStoredOnce)
{
    const std::vector<Punch> held{{4321, 3, 5, 7, 50, 0}, {5678, 3, 5, 7, 58, 9}, {123, 3, 5, 8, 1, 0}};
    auto terminal = serve({answerWith(held), answerWith({})});
    // the card swiped last; 确定 finds its person by the card rule
    EXPECT_EQ(readCard(), QStringLiteral("000000123"));
    EXPECT_EQ(terminal->served(), 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();

    const QString day = QDate(yearOf(3, 5), 3, 5).toString(Qt::ISODate);
    const QStringList stored{u"001|1|"_qs + day + u"|07:58|5678|0|否"_qs, u"002|1|"_qs + day + u"|08:01|000123|0|否"_qs};
    EXPECT_EQ(punches(), stored);
    // the unknown card is not lost: the log holds its line
    QStringList log = logEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(u"警告|读卡|"_qs)) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(u"000004321,"_qs)) << log.first().toStdString();
    EXPECT_FALSE(log.first().contains(u"000005678"_qs));

    // the same records again (a terminal that sends them twice): nothing new
    terminal = serve({answerWith(held), answerWith({})});
    EXPECT_EQ(readCard(), QStringLiteral("000000123"));
    EXPECT_EQ(terminal->served(), 2);
    EXPECT_EQ(punches(), stored);
    EXPECT_EQ(logEntries().size(), 2);
}

TEST_F(TerminalCardsTest, WithoutTheImportRightTheTerminalIsNotRead)
{
    // what the terminal sends is gone from it: a clerk who may not store
    // punches does not read it at all
    loginAsClerk(false);
    auto terminal = serve({answerWith({{5678, 3, 5, 7, 58, 9}})});
    EXPECT_EQ(readCard(), u"keep"_qs);
    EXPECT_EQ(messages.texts(), QStringList{TerminalCards::kNoImportRight});
    EXPECT_EQ(terminal->served(), 0);
    EXPECT_TRUE(punches().isEmpty());

    messages.clear();
    loginAsClerk(true);
    terminal = serve({answerWith({{5678, 3, 5, 7, 58, 9}}), answerWith({})});
    EXPECT_EQ(readCard(), u"000005678"_qs);
    EXPECT_EQ(terminal->served(), 2);
    EXPECT_EQ(punches().size(), 1);
}

TEST_F(TerminalCardsTest, RecordsOutsideTheAccountsDaysGoToTheLogAndStoredDaysAreComputed)
{
    // 3-5 lies in the account's days; 3-20 does not
    const QDate inside(yearOf(3, 5), 3, 5);
    db().exec(QStringLiteral("update attaccount set termfrom=?, termto=? where accname=?"),
              {Dialect::dateToDb(db().kind(), inside), Dialect::dateToDb(db().kind(), inside), AccountName});
    auto terminal = serve({answerWith({{5678, 3, 5, 7, 58, 9}, {123, 3, 20, 8, 0, 0}}), answerWith({})});
    readCard();
    EXPECT_EQ(terminal->served(), 2);
    EXPECT_EQ(punches(), QStringList{u"001|1|"_qs + inside.toString(Qt::ISODate) + u"|07:58|5678|0|否"_qs});
    const QStringList log = logEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(u"日期超出本月帐套范围: 000000123,"_qs)) << log.first().toStdString();
    // the day that received the punch has its result
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no='001' and fdate=?")
                              .arg(AccountCode),
                          {Dialect::dateToDb(db().kind(), inside)})
                  .toInt(),
              1);
}

TEST_F(TerminalCardsTest, NoRecordHeldKeepsTheEdit)
{
    auto terminal = serve({answerWith({})});
    EXPECT_EQ(readCard(u"1234"_qs), u"1234"_qs);
    EXPECT_EQ(terminal->served(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(punches().isEmpty());
    EXPECT_TRUE(logEntries().isEmpty());
}

TEST_F(TerminalCardsTest, AFailedReadEndsTheLoopAndKeepsWhatWasRead)
{
    Bytes broken = answerWith({{123, 3, 6, 9, 0, 0}});
    broken.back() ^= 0xFF;  // the block's check fails: -1, nothing confirmed
    auto terminal = serve({answerWith({{5678, 3, 6, 8, 0, 0}}), broken});
    EXPECT_EQ(readCard(), QStringLiteral("000005678"));
    EXPECT_EQ(terminal->served(), 2);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Error);
    EXPECT_EQ(messages.shown.first().text, u"提取数据失败!"_qs);
    const QString day = QDate(yearOf(3, 6), 3, 6).toString(Qt::ISODate);
    EXPECT_EQ(punches(), QStringList{u"001|1|"_qs + day + u"|08:00|5678|0|否"_qs});
}

TEST_F(TerminalCardsTest, PortThatCannotBeOpened)
{
    // another program holds the port
    const int held = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(readCard(), u"keep"_qs);
    ::close(held);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text,
              u"打开通讯口失败，请检查考勤机是否连接正常或查看考勤机参数设置是否有误!"_qs);
    EXPECT_EQ(messages.shown.first().title, u"错误"_qs);

    // the port is free again: the next read works
    auto terminal = serve({answerWith({})});
    EXPECT_EQ(readCard(), u"keep"_qs);
    EXPECT_EQ(terminal->served(), 1);
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(TerminalCardsTest, MissingLibrarySaysSo)
{
    SetTerminalLibraryCandidates({u"/nonexistent/libtarnix.so"_qs});
    EXPECT_EQ(readCard(), u"keep"_qs);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Error);
    EXPECT_TRUE(messages.shown.first().text.startsWith(u"找不到考勤机通讯库 libtarnix.so"_qs))
        << messages.shown.first().text.toStdString();
    EXPECT_TRUE(punches().isEmpty());
}

}  // namespace

}  // namespace testfile_attendance_records_terminalcards_dbtest
