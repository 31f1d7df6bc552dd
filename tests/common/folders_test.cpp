// The data and temporary folders, the context and paths built on it, and file listing.
#include "common/folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "common/context.h"
#include "platform/program_folders.h"
#include "support/recording_ui.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

TEST(Folders, PathHelpersUseTheNativeSeparator) {
    struct Case {
        const char* text;
        EmptyFolder empty;
        const char* withSeparator;
    };
    const Case cases[] = {
        {"/a/b", EmptyFolder::StaysEmpty, "/a/b/"}, {"/a/b/", EmptyFolder::StaysEmpty, "/a/b/"},
        {"", EmptyFolder::StaysEmpty, ""},          {"/a/b", EmptyFolder::IsTheRoot, "/a/b/"},
        {"/a/b/", EmptyFolder::IsTheRoot, "/a/b/"}, {"", EmptyFolder::IsTheRoot, "/"},
        {"/", EmptyFolder::IsTheRoot, "/"},         {"a", EmptyFolder::StaysEmpty, "a/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithTrailingBackslash(c.text, c.empty), c.withSeparator)
            << '"' << c.text << "\" " << (c.empty == EmptyFolder::IsTheRoot ? "root" : "stays empty");
    }
    EXPECT_EQ(JoinPath("/a", "x.txt"), "/a/x.txt");
    EXPECT_EQ(JoinPath("/a/", "x.txt"), "/a/x.txt");
}

TEST(Folders, ResolvedFromTheEnvironmentAndCreated) {
    TempFolder folder;
    // Neither folder exists yet, so the is_directory checks below prove that ResolveFolders
    // creates them.
    const ScopedEnv data("PELLWICK_DATA_DIR", folder.Path() + "data");
    const ScopedEnv temp("TMPDIR", folder.Path() + "scratch");
    const ResolvedFolders resolved = ResolveFolders({"shop"});
    EXPECT_EQ(resolved.dataFolder, folder.Path() + "data/");
    EXPECT_TRUE(std::filesystem::is_directory(resolved.dataFolder));
    // The user id in the name keeps users who share one temporary folder apart.
    EXPECT_EQ(resolved.tempFolder, folder.Path() + "scratch/pellwick-" + std::to_string(getuid()) + "/");
    EXPECT_TRUE(std::filesystem::is_directory(resolved.tempFolder));
    EXPECT_FALSE(resolved.noinstallNotice);
}

TEST(Folders, NoinstallAmongTheArgumentsKeepsTheDataBesideTheProgram) {
    // No value is given, so that a setting in the tester's own environment cannot decide the
    // folder instead of the argument.
    const ScopedEnv data("PELLWICK_DATA_DIR", std::nullopt);
    const ResolvedFolders resolved = ResolveFolders({"shop", "noinstall"});
    EXPECT_EQ(resolved.dataFolder, platform::ProgramFolder());
    // The test program does not lie in a system location, so nothing is to be said.
    EXPECT_FALSE(resolved.noinstallNotice);
}

TEST(Context, PathsKeepAbsoluteNames) {
    testing::RecordingUi ui;
    const Context context{"/home/u/.local/share/pellwick/", "/tmp/pellwick-1000/", ui};
    EXPECT_EQ(context.DataPath("LastReply.html"), "/home/u/.local/share/pellwick/LastReply.html");
    EXPECT_EQ(context.DataPath("/etc/x"), "/etc/x");
    EXPECT_EQ(context.TempPath("download.tmp"), "/tmp/pellwick-1000/download.tmp");
    EXPECT_EQ(context.TempPath("/etc/x"), "/etc/x");
}

TEST(Context, MakeContextShowsTheNoinstallNotice) {
    testing::RecordingUi ui;
    const Context quiet = MakeContext({"/d/", "/t/", std::nullopt}, ui);
    EXPECT_EQ(quiet.dataFolder, "/d/");
    EXPECT_EQ(quiet.tempFolder, "/t/");
    EXPECT_TRUE(ui.Events().empty());
    const Context told = MakeContext({"/opt/p/", "/t/", "You have specified \"noinstall\" ..."}, ui);
    // The Context refers to the caller's ui and does not copy it, so the ui must outlive the
    // Context.
    EXPECT_EQ(&told.ui, &ui);
    EXPECT_EQ(ui.Texts("information"), std::vector<std::string>{"You have specified \"noinstall\" ..."});
}

TEST(ListFiles, ListsMatchingFilesButNotFoldersOrDotNames) {
    TempFolder folder;
    folder.WriteFile("b.synch", "");
    folder.WriteFile("A.SYNCH", "");
    folder.WriteFile("notes.txt", "");
    folder.WriteFile(".hidden.synch", "");
    folder.WriteFile("folder.synch/inside.txt", "");
    // The pattern ignores letter case, and the result comes in a fixed order. The folder is
    // skipped although its name matches, as is the name with a leading dot.
    EXPECT_EQ(ListFiles(folder.Path(), "*.synch"), (std::vector<std::string>{"A.SYNCH", "b.synch"}));
    // An empty pattern accepts all names, but dot names and folders stay out.
    EXPECT_EQ(ListFiles(folder.Path(), ""), (std::vector<std::string>{"A.SYNCH", "b.synch", "notes.txt"}));
    EXPECT_TRUE(ListFiles(folder.Path() + "missing", "*").empty());
}

}  // namespace
}  // namespace pellwick
