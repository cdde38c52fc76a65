// The table change notices: who hears an announcement, and who does not.

#include "core/tablechanges.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace testfile_core_tablechanges_test {

namespace {

// A window stand-in that notes what it was told.
struct Listener {
    QObject object;
    QList<QStringList> told;
    void subscribe(const QStringList &tables)
    {
        TableChanges::subscribe(&object, tables, [this](const QStringList &changed) { told << changed; });
    }
};

QStringList list(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromUtf8(n);
    return out;
}

TEST(TableChangesTest, AnAnnouncementReachesTheSubscribersOfItsTablesOnly)
{
    Listener persons, shifts, both;
    persons.subscribe(list({"person202612"}));
    shifts.subscribe(list({"team202612"}));
    both.subscribe(list({"PERSON202612", "team202612"}));

    const struct {
        QStringList announced;
        QList<QStringList> persons, shifts, both;
    } cases[] = {
        {list({"person202612"}), {list({"person202612"})}, {}, {list({"person202612"})}},
        // the case of the names is no matter: each hears the names as announced
        {list({"Person202612"}), {list({"Person202612"})}, {}, {list({"Person202612"})}},
        // a subscriber of two tables hears once, of its own tables only
        {list({"team202612", "perdet202612", "person202612"}),
         {list({"person202612"})},
         {list({"team202612"})},
         {list({"team202612", "person202612"})}},
        // another account's table, or the B book's, is another table
        {list({"person202611", "team202612K"}), {}, {}, {}},
        {{}, {}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.announced.join(u',').toStdString());
        persons.told.clear();
        shifts.told.clear();
        both.told.clear();
        TableChanges::announce(c.announced);
        EXPECT_EQ(persons.told, c.persons);
        EXPECT_EQ(shifts.told, c.shifts);
        EXPECT_EQ(both.told, c.both);
    }
}

TEST(TableChangesTest, ADestroyedOrUnsubscribedReceiverIsNotCalled)
{
    int calls = 0;
    auto gone = std::make_unique<QObject>();
    TableChanges::subscribe(gone.get(), list({"person202612"}), [&calls](const QStringList &) { ++calls; });
    Listener left;
    left.subscribe(list({"person202612"}));
    TableChanges::unsubscribe(&left.object);
    Listener stays;
    stays.subscribe(list({"person202612"}));

    gone.reset();
    TableChanges::announce(list({"person202612"}));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(left.told.isEmpty());
    EXPECT_EQ(stays.told.size(), 1);

    // subscribing again after unsubscribe works, and each subscription is told
    left.subscribe(list({"person202612"}));
    left.subscribe(list({"person202612"}));
    TableChanges::announce(list({"person202612"}));
    EXPECT_EQ(left.told.size(), 2);
}

TEST(TableChangesTest, AFailingOrUnsubscribingHandlerStopsNeitherTheOthersNorTheAnnouncement)
{
    QObject failing;
    TableChanges::subscribe(&failing, list({"person202612"}),
                            [](const QStringList &) { throw std::runtime_error("requery failed"); });
    Listener later;
    auto victim = std::make_unique<Listener>();
    QObject remover;
    // the first handler told unsubscribes one not told yet: it is not told
    TableChanges::subscribe(&remover, list({"person202612"}),
                            [&victim](const QStringList &) { TableChanges::unsubscribe(&victim->object); });
    victim->subscribe(list({"person202612"}));
    later.subscribe(list({"person202612"}));

    EXPECT_NO_THROW(TableChanges::announce(list({"person202612"})));
    EXPECT_TRUE(victim->told.isEmpty());
    EXPECT_EQ(later.told.size(), 1);

    // a handler that announces in turn: the second announcement is told too
    QObject chaining;
    Listener shifts;
    shifts.subscribe(list({"team202612"}));
    TableChanges::subscribe(&chaining, list({"person202612"}),
                            [](const QStringList &) { TableChanges::announce(list({"team202612"})); });
    TableChanges::announce(list({"person202612"}));
    EXPECT_EQ(shifts.told, QList<QStringList>{list({"team202612"})});
}

}  // namespace

}  // namespace testfile_core_tablechanges_test
