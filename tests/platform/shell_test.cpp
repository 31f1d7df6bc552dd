// Shell services, with recording scripts standing in for xdg-open and dbus-send.
#include "common/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

// Runs the shell services against small scripts that write down how they were called, so no real
// file opener or file manager is started. A test puts such a script into ShellTools, calls
// OpenWithShell, OpenFolder or LocateInExplorer, and then reads the record: the working folder
// first, then the arguments. The started tool runs detached from the call, so reading means
// waiting for the record to appear. Refusals and failures come back in the returned Status, and
// the recording user interface is there to show that nothing was displayed as well.
class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tools_.openTool = MakeRecorder("open-tool", "open.record", 0);
        // Naming a path that does not exist keeps the tests off the real session bus; the tests
        // that need an answer put a recorder here.
        tools_.dbusSendTool = folder_.Path() + "no-such-dbus-send";
    }

    // A script that writes its working folder and arguments, one a line, to the record file, then exits.
    std::string MakeRecorder(const std::string& name, const std::string& record, int exitCode) {
        std::string out = folder_.Path() + record;
        // printf repeats its format for each argument, which gives one line per argument even when
        // one contains spaces. The text goes to a ".tmp" file first and is then renamed: Recorded
        // waits for the final name to exist, and a rename within one folder makes the complete
        // file appear in one step, so a half-written record is not read.
        std::string script = folder_.WriteFile(name, "#!/bin/sh\nprintf '%s\\n' \"$(pwd)\" \"$@\" > '" + out +
                                                         ".tmp' && mv '" + out + ".tmp' '" + out +
                                                         "'\nexit " + std::to_string(exitCode) + "\n");
        // The script is started directly as a program, which needs the execute permission.
        chmod(script.c_str(), 0755);
        return script;
    }

    // The recorded lines (working folder first), waiting a bounded time for the detached script.
    std::vector<std::string> Recorded(const std::string& record) {
        std::string path = folder_.Path() + record;
        // 500 rounds of 10 ms make a limit of about 5 seconds, after which a tool that was not
        // started shows up as an empty list instead of a hanging test.
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        if (!std::filesystem::exists(path))
            return lines;
        std::string text = folder_.ReadFile(record);
        size_t start = 0;
        // Takes the pieces that end in a newline. A record "/t/site\n/t/site/a.html\n" gives two
        // lines, and an empty argument gives an empty line, so the positions still match the
        // arguments.
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        // Removing the record lets the next call in the same test wait for a new one instead of
        // reading the old one again.
        std::filesystem::remove(path);
        return lines;
    }

    // The folder a script reports with pwd can differ in spelling from the one the test built when
    // a symbolic link is on the way, so both are brought to the same form. The path must exist, as
    // canonical throws otherwise.
    std::string Canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

    // The refusal's text; empty when the call did not end in a refusal.
    static std::string Refusal(const Status& status) {
        return !status && status.error().kind == ErrorKind::Refusal ? status.error().text : std::string();
    }

    testing::TempFolder folder_;
    testing::RecordingUi ui_;
    // Built from ui_, so it has to stay declared after it; it is then also destroyed before it.
    ScopedUi scope_{ui_};
    ShellTools tools_;
};

TEST_F(ShellTest, ADocumentIsOpenedByTheOpenToolInItsOwnFolder) {
    std::string file = folder_.WriteFile("site/page one.html", "<html>");
    EXPECT_TRUE(OpenWithShell(tools_, file, "", ""));
    // The space in the file name shows that the path arrives as one argument and not as two. The
    // path itself is compared without Canonical, as an absolute path must be passed on unchanged.
    EXPECT_EQ(Recorded("open.record"), (std::vector<std::string>{Canonical(folder_.Path() + "site"), file}));
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(ShellTest, ARelativeDocumentPathIsMadeAbsoluteForTheToolInTheFileFolder) {
    std::string file = folder_.WriteFile("site/sub/page.html", "<html>");
    std::string previous = std::filesystem::current_path().string();
    // The current folder belongs to the whole process, so it is put back right after the call,
    // before anything is checked. That also means a path still relative in the record would no
    // longer be found from here.
    std::filesystem::current_path(folder_.Path());
    const Status result = OpenWithShell(tools_, "site/sub/page.html", "", "");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(result);
    auto lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Canonical(lines[1]), Canonical(file));
}

TEST_F(ShellTest, AFolderIsOpenedAsAFolder) {
    std::filesystem::create_directories(folder_.Path() + "site");
    EXPECT_TRUE(OpenWithShell(tools_, folder_.Path() + "site", "", ""));
    auto lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], folder_.Path() + "site");
}

TEST_F(ShellTest, ParametersStartTheTargetAsAProgramWithQuotedWordsKept) {
    std::string program = MakeRecorder("tool", "tool.record", 0);
    std::filesystem::create_directories(folder_.Path() + "work");
    // Parameters that are not empty switch from opening the target to running it, with the last
    // argument as its working folder. The quotes group words and are then dropped: "left file.txt"
    // right.txt becomes two arguments, not three.
    EXPECT_TRUE(OpenWithShell(tools_, program, "\"left file.txt\" right.txt", folder_.Path() + "work"));
    EXPECT_EQ(Recorded("tool.record"),
              (std::vector<std::string>{Canonical(folder_.Path() + "work"), "left file.txt", "right.txt"}));
}

TEST_F(ShellTest, BrokenShortcutsSayWhichTargetIsMissing) {
    std::string missing = folder_.Path() + "gone/file.txt";
    // symlink does not need its target to exist, which is how the dangling link is made.
    ASSERT_EQ(symlink(missing.c_str(), (folder_.Path() + "link").c_str()), 0);
    // The address in the shortcut is percent-encoded, and the refusal has to show the decoded
    // path: "other%20file.txt" is reported as "other file.txt".
    std::string desktop =
        folder_.WriteFile("Site.desktop", "[Desktop Entry]\nType=Link\nName=x\nURL=file://" + folder_.Path() +
                                              "gone/other%20file.txt\n");
    EXPECT_EQ(Refusal(OpenWithShell(tools_, folder_.Path() + "link", "", "")),
              "Could not find target file: " + missing);
    EXPECT_EQ(Refusal(OpenWithShell(tools_, desktop, "", "")),
              "Could not find target file: " + folder_.Path() + "gone/other file.txt");
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(ShellTest, ApplicationShortcutsAreCheckedForTheirProgramThenOpenedAsTheyAre) {
    // The quotes keep the space inside the program's path, and %F is a placeholder for files, so
    // neither belongs in the path that the refusal names.
    std::string broken = folder_.WriteFile("Editor.desktop", "[Desktop Entry]\nType=Application\nExec=\"" +
                                                                 folder_.Path() + "no bin/editor\" %F\n");
    EXPECT_EQ(Refusal(OpenWithShell(tools_, broken, "", "")),
              "Could not find target file: " + folder_.Path() + "no bin/editor");
    std::string working =
        folder_.WriteFile("Shell.desktop", "[Desktop Entry]\nType=Application\nExec=sh %F\n");
    // Here the program can be found, and the opener receives the shortcut file itself rather than
    // sh, which leaves starting the application to the opener.
    EXPECT_TRUE(OpenWithShell(tools_, working, "", ""));
    auto lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], working);
}

TEST_F(ShellTest, ShortcutsToFoldersAndFilesOpenTheirTargets) {
    std::filesystem::create_directories(folder_.Path() + "real folder");
    // The link's text is relative and counts from the folder the link is in, so the expected
    // result is the full path of the target and not the bare text.
    ASSERT_EQ(symlink("real folder", (folder_.Path() + "folder-link").c_str()), 0);
    EXPECT_TRUE(OpenWithShell(tools_, folder_.Path() + "folder-link", "", ""));
    auto lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], folder_.Path() + "real folder");

    std::string target = folder_.WriteFile("notes.txt", "n");
    // The capital letters in the extension are deliberate: a shortcut is recognised whatever the
    // case of its ending.
    std::string desktop = folder_.WriteFile(
        "Notes.DESKTOP", "[Desktop Entry]\nType=Link\nURL=file://" + folder_.Path() + "notes.txt\n");
    EXPECT_TRUE(OpenWithShell(tools_, desktop, "", ""));
    lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], target);
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(ShellTest, AMissingOpenToolIsReportedAsAFailure) {
    tools_.openTool = folder_.Path() + "no-such-xdg-open";
    std::string file = folder_.WriteFile("a.txt", "a");
    const Status opened = OpenWithShell(tools_, file, "", "");
    ASSERT_FALSE(opened);
    // The whole error is compared, its kind included: a tool that cannot be started is a Failure,
    // while a missing target in the tests above is a Refusal.
    EXPECT_EQ(opened.error(), (Error{"Could not start the file opener \"" + tools_.openTool +
                                         "\": it is not installed. Install it.",
                                     ErrorKind::Failure}));
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(ShellTest, AProgramThatDidNotStartIsNamedWithItsSettingAndPackage) {
    const std::string notExecutable = folder_.WriteFile("plain.txt", "not a program");
    struct Case {
        const char* name;
        OutsideProgram role;
        std::string program;
        std::string reason;
        std::string text;
    };
    // The reason picks the wording: a missing program is called not installed, and another reason
    // is quoted as it is. For a missing program the last part of the path picks the hint, so
    // "bin/meld" leads to the package meld and ".../xdg-open" to xdg-utils, while an unknown name
    // gets general advice. The role supplies the setting, and the file opener has none to name.
    const std::vector<Case> cases = {
        {"default diff tool missing", kDiffTool, folder_.Path() + "bin/meld", "No such file or directory",
         "Could not start the diff tool \"" + folder_.Path() +
             "bin/meld\" (setting: WinMerge Location in Options): it is not installed. Install the Debian "
             "package \"meld\"."},
        {"default editor missing", kEditor, "pellwick-test-missing/xdg-open", "No such file or directory",
         "Could not start the editor \"pellwick-test-missing/xdg-open\" (setting: Editor in Options): it is "
         "not installed. Install the Debian package \"xdg-utils\"."},
        {"another editor missing", kEditor, "pellwick-no-such-editor", "No such file or directory",
         "Could not start the editor \"pellwick-no-such-editor\" (setting: Editor in Options): it is not "
         "installed. Install it, or name another program in that setting."},
        {"not executable", kDiffTool, notExecutable, "Permission denied",
         "Could not start the diff tool \"" + notExecutable +
             "\" (setting: WinMerge Location in Options): Permission denied."},
        {"installed but refused", kFileOpener, "sh", "Permission denied",
         "Could not start the file opener \"sh\": Permission denied."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramNotStartedText(c.role, c.program, c.reason), c.text) << c.name;
    }
}

TEST_F(ShellTest, OpenFolderDropsSurroundingQuotes) {
    EXPECT_TRUE(OpenFolder(tools_, "\"" + folder_.Path() + "\""));
    auto lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    // The trailing slash of the folder is kept; the quotes alone are removed.
    EXPECT_EQ(lines[1], folder_.Path());
}

TEST_F(ShellTest, LocateAsksTheFileManagerToSelectTheFile) {
    tools_.dbusSendTool = MakeRecorder("dbus-send", "dbus.record", 0);
    std::string file = folder_.WriteFile("my site/a,b.php", "<?php");
    EXPECT_TRUE(LocateInExplorer(tools_, "\"" + file + "\""));
    auto lines = Recorded("dbus.record");
    // Nine lines are the working folder and eight arguments, so the positions below depend on the
    // exact order of the dbus-send options.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6], "org.freedesktop.FileManager1.ShowItems");
    // dbus-send separates array items by commas, so a plain comma would split the name into "a"
    // and "b.php". It is therefore sent as %2C, while the slashes stay as they are.
    EXPECT_EQ(lines[7], "array:string:file://" + folder_.Path() + "my%20site/a%2Cb.php");
}

TEST_F(ShellTest, LocateOpensTheFileFolderWhenNoFileManagerAnswers) {
    // Exit code 1 plays a bus call that nobody answered. The file's folder is then opened through
    // the ordinary opener, and the call still counts as a success.
    tools_.dbusSendTool = MakeRecorder("dbus-send", "dbus.record", 1);
    std::string file = folder_.WriteFile("site/index.php", "<?php");
    EXPECT_TRUE(LocateInExplorer(tools_, file));
    auto lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], folder_.Path() + "site");
}

TEST_F(ShellTest, LocateOpensAFolderAndIgnoresWhatDoesNotExist) {
    // A path that does not exist counts as success and brings no message; the folder after it goes
    // to the opener itself rather than to its parent.
    EXPECT_TRUE(LocateInExplorer(tools_, folder_.Path() + "missing.txt"));
    std::filesystem::create_directories(folder_.Path() + "site");
    EXPECT_TRUE(LocateInExplorer(tools_, folder_.Path() + "site"));
    auto lines = Recorded("open.record");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], folder_.Path() + "site");
    EXPECT_TRUE(ui_.Events().empty());
}

}  // namespace
}  // namespace pellwick
