// pellwick-cli while another process holds the project open: reading commands work, writing ones are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/project_mutex.h"
#include "cli/cli_main.h"
#include "common/date_time.h"
#include "support/piped_child.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

// Checks which commands may run on a project that another process has open. A project and its
// snapshot are made first, then a child process opens the project and holds it while the test runs
// reading and writing commands. At the end the child is let go and a refused command is repeated.
// The order matters: the project has to exist before the child can open it.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

TEST(HeldProject, ReadingCommandsWorkWhileAnotherProcessHoldsItAndWritingOnesAreRefused) {
    testing::TempFolder data;
    // The project lock is machine-wide: a name of our own.
    const std::string name = "held_" + std::to_string(getpid());
    const DateTime when = EncodeDateTime(2024, 6, 1, 8, 0, 0);
    data.WriteTree({{"site/index.php", "12345", when}});
    // The file carries the project's name, so compare finds it without --snapshot. Its size and
    // time match the local file, which leaves exactly one identical row.
    data.WriteFile(name + ".snapshot",
                   "\xEF\xBB\xBF|files.v2|\r\n|/var/www/site/\r\n"
                   "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0\r\n");
    const auto run = [&data](const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = RunCli(args, testing::TestFolders(data), out, err);
        return CliRun{code, out.str(), err.str()};
    };

    const CliRun created = run({"project", "new", name, "--url", "http://127.0.0.1:1/pellwick_482915736.php",
                                "--local", data.Path() + "site", "--remote-root", "/var/www/site"});
    ASSERT_EQ(created.code, 0) << created.err;

    testing::PipedChild holder(PROJECT_HOLDER_PATH, {data.Path(), "hold", name});
    // Waits for the child to say that it has the project. Without this the commands below could
    // run before the lock is taken.
    ASSERT_EQ(holder.ReadLine(), "opened");
    ASSERT_TRUE(app::ProjectMutexExists(name));

    const CliRun compared = run({"compare", "--project", name, "--json"});
    ASSERT_EQ(compared.code, 0) << compared.err;
    const nlohmann::json rows = nlohmann::json::parse(compared.out)["rows"];
    ASSERT_EQ(rows.size(), 1u) << compared.out;
    EXPECT_EQ(rows[0]["path"], "index.php");
    EXPECT_EQ(rows[0]["status"], "identical");
    const CliRun queue = run({"queue", name});
    EXPECT_EQ(queue.code, 0) << queue.err;
    const CliRun shown = run({"project", "show", name});
    EXPECT_EQ(shown.code, 0) << shown.err;

    // Both writing commands end with 1, but their messages differ, so each text is checked by
    // itself.
    const CliRun set = run({"project", "set", name, "edServerTimeAheadBy.Value=1"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("Project " + name + " is open in another process"), std::string::npos) << set.err;
    const CliRun snapshot = run({"snapshot", name});
    EXPECT_EQ(snapshot.code, 1);
    EXPECT_NE(snapshot.err.find("Project " + name + " is already open"), std::string::npos) << snapshot.err;
    // A refused command must not release or take over the lock.
    EXPECT_TRUE(app::ProjectMutexExists(name)) << "the holder keeps it";

    holder.CloseInput();
    // The child has to be gone before the next command, or that one could still find the lock
    // taken.
    holder.Wait();
    const CliRun setAfter = run({"project", "set", name, "edServerTimeAheadBy.Value=1"});
    EXPECT_EQ(setAfter.code, 0) << setAfter.err;
}

}  // namespace
}  // namespace pellwick::cli
