// The log list as the log's list side: writes from a worker and the user-interface thread at once.
#include "gui/widgets/log_list_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

#include <atomic>
#include <thread>

#include "common/log.h"
#include "support/temp_folder.h"

namespace pellwick::gui {
namespace {

TEST(LogListView, WorkerAndUserInterfaceThreadWriteTheLogTogetherWithoutWaitingForEachOther) {
    testing::TempFolder folder;
    QListWidget list;
    LogListView view(&list);
    TLog log;
    log.logFileName = folder.Path() + "Pellwick.log";
    log.lb = &view;

    // The worker holds the log's lock while it hands a line to the list; the user-interface thread meanwhile
    // waits for that lock without processing events. A list side that waited for the user-interface thread
    // would hang here.
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            log.Write("worker " + std::to_string(i), EncodeDateTime(2024, 5, 1, 10, 0, 0));
        }
        finished = true;
    });
    for (int i = 0; i < 200; ++i) {
        log.Write("window " + std::to_string(i), EncodeDateTime(2024, 5, 1, 10, 0, 0));
    }
    worker.join();
    ASSERT_TRUE(finished);

    EXPECT_EQ(view.Count(), 400u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 400; }, 5000)) << list.count();
    EXPECT_EQ(list.item(0)->text().left(21), "2024-05-01 10:00:00: ");
}

TEST(LogListView, TheLogEmptiesTheListWhenItPassesAThousandLines) {
    testing::TempFolder folder;
    QListWidget list;
    LogListView view(&list);
    TLog log;
    log.logFileName = folder.Path() + "Pellwick.log";
    log.lb = &view;
    std::thread worker([&] {
        for (int i = 0; i < 1001; ++i) {
            log.Write("line " + std::to_string(i));
        }
    });
    worker.join();
    EXPECT_EQ(view.Count(), 0u);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(list.count(), 0);
    log.Write("after");
    EXPECT_EQ(list.count(), 1);
}

}  // namespace
}  // namespace pellwick::gui
