// Reading the window's command-line tasks: switches, values, and values that change nothing.
#include "app/command_line_tasks.h"

#include <gtest/gtest.h>

namespace pellwick::app {
namespace {

// Checks how ParseCommandLineTasks turns an argument list into switches and optional values. The
// cases cover accepted spellings, input that must leave the defaults alone, and a download with
// its options; NeedsDownloadMutex is checked in all three.
TEST(CommandLineTasks, SwitchesAndValues) {
    const CommandLineTasks tasks =
        ParseCommandLineTasks({"demo", "snapshot", "filter=abc", "cb_i=0", "/cb_l:1", "flatview", "auto_exit",
                               "download_path=/tmp/x"});
    EXPECT_TRUE(tasks.snapshot);
    EXPECT_FALSE(tasks.download);
    EXPECT_FALSE(tasks.deleteRemote);
    EXPECT_EQ(tasks.filter, "abc");
    // A box set to 0 is false, while a box that is not mentioned stays nullopt, so the two can be
    // told apart.
    EXPECT_EQ(tasks.showIdentical, false);
    // Comes from "/cb_l:1": a leading slash and a colon work like the plain "name=value" form.
    EXPECT_EQ(tasks.showLocalOnly, true);
    EXPECT_EQ(tasks.showServerOnly, std::nullopt);
    EXPECT_EQ(tasks.showModified, std::nullopt);
    EXPECT_TRUE(tasks.flatView);
    EXPECT_TRUE(tasks.exitWhenDone);
    EXPECT_EQ(tasks.downloadPath, "/tmp/x");
    EXPECT_FALSE(tasks.skipSameSize);
    // Holds although download is false, so the download switch is not the only thing that calls
    // for the mutex.
    EXPECT_TRUE(tasks.NeedsDownloadMutex());
}

TEST(CommandLineTasks, ValuesThatChangeNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
    };
    // "cb_i=10" shows that the whole value is compared, not just its first character.
    const Row rows[] = {
        {"check box value other than 1 or 0", {"cb_s=yes", "cb_m=", "cb_i=10", "cb_l=true"}},
        {"empty filter and path", {"filter=", "download_path:"}},
        {"switch names are case sensitive", {"Snapshot", "EXIT", "Download"}},
        {"a switch with a value is a value, not the switch", {"exit=1", "download=yes"}},
    };
    // The same defaults are expected for each row, so a row may mix several options; its name is
    // printed when a check fails.
    for (const Row& row : rows) {
        const CommandLineTasks tasks = ParseCommandLineTasks(row.args);
        EXPECT_EQ(tasks.showIdentical, std::nullopt) << row.name;
        EXPECT_EQ(tasks.showLocalOnly, std::nullopt) << row.name;
        EXPECT_EQ(tasks.showServerOnly, std::nullopt) << row.name;
        EXPECT_EQ(tasks.showModified, std::nullopt) << row.name;
        EXPECT_EQ(tasks.filter, std::nullopt) << row.name;
        EXPECT_EQ(tasks.downloadPath, std::nullopt) << row.name;
        EXPECT_FALSE(tasks.snapshot || tasks.download || tasks.exitWhenDone) << row.name;
        EXPECT_FALSE(tasks.NeedsDownloadMutex()) << row.name;
    }
}

TEST(CommandLineTasks, DownloadWithItsOptions) {
    const CommandLineTasks tasks =
        ParseCommandLineTasks({"download", "skip_same_size", "exit", "delete_remote"});
    EXPECT_TRUE(tasks.download);
    EXPECT_TRUE(tasks.skipSameSize);
    EXPECT_TRUE(tasks.exitWhenDone);
    EXPECT_TRUE(tasks.deleteRemote);
    EXPECT_TRUE(tasks.NeedsDownloadMutex());
}

}  // namespace
}  // namespace pellwick::app
