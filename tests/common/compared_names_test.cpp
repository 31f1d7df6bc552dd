// The one rule of which names take part in a comparison, for current and older agents.
#include "common/compared_names.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

struct NameCase {
    const char* name;
    bool leftOut;         // by an agent of build 30 or later
    bool leftOutByOlder;  // by an agent before build 30
};

TEST(ComparedNamesTest, LeftOutNames) {
    const NameCase cases[] = {
        {".htaccess", false, true},
        {".user.ini", false, true},
        {".well-known", false, true},
        {".env", false, true},
        {".gitignore", false, true},
        {".git", true, true},
        {".svn", true, true},
        {".hg", true, true},
        {".pellwick-parts", true, true},
        {".pellwick-parts-3f9a0c", true, true},
        {".pellwick-parts2", false, true},
        {"pellwick-parts-x", false, false},
        {".GIT", false, true},
        {".git2", false, true},
        {"--old", true, true},
        {"-x", false, false},
        {"a--b", false, false},
        {"uploaded_images", true, true},
        {"my_uploaded_images_2", true, true},
        {"jpg_icons", true, true},
        {"index.php", false, false},
        {"server_files", false, false},
        {"", true, true},
        {".", true, true},
        {"..", true, true},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(IsLeftOutName(c.name), c.leftOut) << '"' << c.name << '"';
        EXPECT_EQ(IsLeftOutName(c.name, AgentListing::WithoutDotNames), c.leftOutByOlder)
            << '"' << c.name << "\" with an older agent";
    }
}

TEST(ComparedNamesTest, TheServerFilesFolderIsLeftOutLocallyButAFileOfThatNameIsNot) {
    EXPECT_TRUE(IsLeftOutLocalEntry("server_files", true));
    EXPECT_FALSE(IsLeftOutLocalEntry("server_files", false));
    EXPECT_FALSE(IsLeftOutLocalEntry("Server_Files", true));
    EXPECT_TRUE(IsLeftOutLocalEntry(".git", true));
    EXPECT_TRUE(IsLeftOutLocalEntry(".git", false)) << "a worktree's .git is a file";
    EXPECT_FALSE(IsLeftOutLocalEntry(".well-known", true));
    EXPECT_TRUE(IsLeftOutLocalEntry(".well-known", true, AgentListing::WithoutDotNames));
}

TEST(ComparedNamesTest, AgentsFromBuild30OnListDotNames) {
    EXPECT_EQ(ListingOfAgentBuild(30), AgentListing::Current);
    EXPECT_EQ(ListingOfAgentBuild(31), AgentListing::Current);
    EXPECT_EQ(ListingOfAgentBuild(29), AgentListing::WithoutDotNames);
    EXPECT_EQ(ListingOfAgentBuild(std::nullopt), AgentListing::WithoutDotNames);
}

}  // namespace
}  // namespace pellwick
