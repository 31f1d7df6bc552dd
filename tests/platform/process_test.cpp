// Running tools: one pipe for both output streams, exit codes, arguments passed verbatim, start failures.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

// Runs small standard tools and checks what the caller learns from them. RunCommandCaptureOutput
// fills a string and returns an exit code, while a program that cannot be started is reported by a
// CommandStartError, so the two outcomes cannot be confused. StartDetached hands back neither
// output nor code, which is why its test watches for a file written by the program.
TEST(RunCommandCaptureOutput, StandardOutputAndErrorInOrderWithTheExitCode) {
    std::string output;
    int code =
        RunCommandCaptureOutput({"/bin/sh", "-c", "echo out; echo err >&2; echo more; exit 3"}, "", output);
    EXPECT_EQ(code, 3);
    // With a separate pipe for each stream, the place of "err" between "out" and "more" would be
    // lost.
    EXPECT_EQ(output, "out\nerr\nmore\n");
}

TEST(RunCommandCaptureOutput, ArgumentsReachTheProgramUnchanged) {
    std::string output;
    int code =
        RunCommandCaptureOutput({"printf", "%s|", "two words", "\"quoted\"", "$HOME", "a;b"}, "", output);
    EXPECT_EQ(code, 0);
    // printf repeats its format for each argument, so four arguments give four bars. A shell in
    // between would have expanded $HOME and split "a;b" at the semicolon.
    EXPECT_EQ(output, "two words|\"quoted\"|$HOME|a;b|");
}

TEST(RunCommandCaptureOutput, RunsInTheWorkingFolder) {
    testing::TempFolder folder;
    std::string output;
    ASSERT_EQ(RunCommandCaptureOutput({"pwd"}, folder.Path(), output), 0);
    // The newline that pwd prints is cut off, and the expected path is made canonical because the
    // temporary folder may be reached through a link.
    EXPECT_EQ(std::filesystem::path(output.substr(0, output.size() - 1)),
              std::filesystem::canonical(folder.Path()));
}

TEST(RunCommandCaptureOutput, LargeOutputIsReadWhileTheToolRuns) {
    std::string output;
    // A million bytes is more than a pipe holds by default, so waiting for the exit before reading
    // would leave head blocked on a full pipe and the caller waiting for good.
    ASSERT_EQ(RunCommandCaptureOutput({"head", "-c", "1000000", "/dev/zero"}, "", output), 0);
    EXPECT_EQ(output.size(), 1000000u);
}

TEST(RunCommandCaptureOutput, SignalEndsGiveOneHundredTwentyEightPlusTheSignal) {
    std::string output;
    EXPECT_EQ(RunCommandCaptureOutput({"/bin/sh", "-c", "kill -9 $$"}, "", output), 128 + 9);
}

TEST(RunCommandCaptureOutput, ProgramsThatCannotStartThrowWithTheReason) {
    testing::TempFolder folder;
    std::string notExecutable = folder.WriteFile("script.sh", "echo hi\n");
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string workingFolder;
    };
    const Case cases[] = {
        {"missing program", {"pellwick-no-such-program"}, ""},
        {"missing path", {folder.Path() + "nothing"}, ""},
        {"not executable", {notExecutable}, ""},
        {"missing working folder", {"pwd"}, folder.Path() + "missing"},
        {"empty argument vector", {}, ""},
    };
    for (const Case& c : cases) {
        std::string output;
        try {
            (void)RunCommandCaptureOutput(c.argv, c.workingFolder, output);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const CommandStartError& e) {
            // The message is the same in all cases, and what sets them apart is left to Reason().
            EXPECT_STREQ(e.what(), "Could not execute command line!") << c.name;
            EXPECT_FALSE(e.Reason().empty()) << c.name;
        }
    }
}

TEST(StartDetached, TheProgramRunsAndNoChildIsLeftToReap) {
    testing::TempFolder folder;
    std::string marker = folder.Path() + "started";
    // The script writes to a relative path, so the marker lands in the expected place only if the
    // working folder was applied.
    StartDetached({"/bin/sh", "-c", "echo ok > started"}, folder.Path());
    // Bounded wait for the detached program to write its marker.
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    // The intermediate child was waited for, and the program itself is not our child.
    errno = 0;
    // ECHILD means that this process has no children at all. A running child would give 0 and an
    // unreaped one its process ID.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetached, AMissingProgramThrows) {
    EXPECT_THROW(StartDetached({"pellwick-no-such-program"}), CommandStartError);
    testing::TempFolder folder;
    EXPECT_THROW(StartDetached({"true"}, folder.Path() + "missing"), CommandStartError);
}

TEST(ProgramExists, FindsProgramsInPathAndByPath) {
    EXPECT_TRUE(ProgramExists("sh"));
    EXPECT_TRUE(ProgramExists("/bin/sh"));
    EXPECT_FALSE(ProgramExists("pellwick-no-such-program"));
    testing::TempFolder folder;
    EXPECT_FALSE(ProgramExists(folder.WriteFile("plain.txt", "text")));
    EXPECT_FALSE(ProgramExists(""));
}

}  // namespace
}  // namespace pellwick::platform
