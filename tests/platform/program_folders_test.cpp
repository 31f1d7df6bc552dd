// Data and temporary folders: environment overrides, private temporary folder, squatted names avoided.
#include "platform/program_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

using testing::ScopedEnv;

// Checks which folders the two resolvers choose and with what permission bits, under environment
// variables set for the test. ModeOf reads those bits through stat, so it follows links, and it
// gives 0 for a path it cannot read, which makes a missing folder fail the mode checks. The tests
// of the temporary folder build the preferred name from "pellwick-" and the user ID, then put
// something in its place and see what is chosen instead.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(ResolveDataFolder, EnvironmentDecides) {
    testing::TempFolder folder;
    {
        ScopedEnv data("PELLWICK_DATA_DIR", folder.Path() + "data");
        EXPECT_EQ(ResolveDataFolder(false), folder.Path() + "data/");
        EXPECT_EQ(ModeOf(folder.Path() + "data") & S_IRWXU, S_IRWXU);
    }
    // With this variable absent, XDG_DATA_HOME decides and gets a "pellwick/" subfolder, whereas
    // the override above is used as given with a slash added.
    ScopedEnv noData("PELLWICK_DATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", folder.Path() + "xdg");
    EXPECT_EQ(ResolveDataFolder(false), folder.Path() + "xdg/pellwick/");
    EXPECT_EQ(ResolveDataFolder(true), ProgramFolder());
}

TEST(ResolveTempFolder, PrivateFolderPerUser) {
    testing::TempFolder folder;
    ScopedEnv tmp("TMPDIR", folder.Path());
    std::string expected = folder.Path() + "pellwick-" + std::to_string(getuid()) + "/";
    EXPECT_EQ(ResolveTempFolder(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
    ASSERT_EQ(chmod(expected.c_str(), 0777), 0);
    EXPECT_EQ(ResolveTempFolder(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u) << "our own folder is made private again";
}

// Needs a folder owned by another user, which only root can make; skipped otherwise.
TEST(ResolveTempFolder, ANameTakenByAnotherUserIsNotUsed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder owned by another user";
    testing::TempFolder folder;
    ScopedEnv tmp("TMPDIR", folder.Path());
    std::string squatted = folder.Path() + "pellwick-" + std::to_string(getuid());
    ASSERT_EQ(mkdir(squatted.c_str(), 0700), 0);
    // The umask can take bits away from the mode given to mkdir but not from chmod, so the folder
    // has exactly the 0777 that is compared at the end.
    ASSERT_EQ(chmod(squatted.c_str(), 0777), 0);
    ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    std::string chosen = ResolveTempFolder();
    EXPECT_NE(chosen, squatted + "/");
    // The replacement extends the taken name: for user ID 0 it starts with "pellwick-0-".
    EXPECT_EQ(chosen.rfind(squatted + "-", 0), 0u) << chosen;
    EXPECT_EQ(ModeOf(chosen), 0700u);
    EXPECT_EQ(ResolveTempFolder(), chosen) << "the replacement stays the same";
    EXPECT_EQ(ModeOf(squatted), 0777u) << "the other user's folder is left alone";
}

TEST(ResolveTempFolder, ALinkInPlaceOfTheFolderIsNotFollowed) {
    testing::TempFolder folder;
    ScopedEnv tmp("TMPDIR", folder.Path());
    ASSERT_EQ(mkdir((folder.Path() + "elsewhere").c_str(), 0755), 0);
    std::string name = folder.Path() + "pellwick-" + std::to_string(getuid());
    ASSERT_EQ(symlink("elsewhere", name.c_str()), 0);
    std::string chosen = ResolveTempFolder();
    EXPECT_NE(chosen, name + "/");
    EXPECT_EQ(ModeOf(chosen), 0700u);
    // Making the folder private through the link would have turned this 0755 into 0700.
    EXPECT_EQ(ModeOf(folder.Path() + "elsewhere"), 0755u);
}

}  // namespace
}  // namespace pellwick::platform
