// Tests of the recent projects file and menu.
#include "app/recent_projects.h"

#include <gtest/gtest.h>

#include "common/text_files.h"
#include "support/temp_folder.h"

namespace pellwick::app {
namespace {

using pellwick::testing::TempFolder;

TEST(RecentProjectsTest, KeepsElevenPathsMostRecentLastWithoutRepeats) {
    TempFolder data;
    const std::string recentFn = data.Path() + std::string(kRecentProjectsFileName);
    // Thirteen additions to a list that holds eleven leave p3 to p13.
    for (int i = 1; i <= 13; ++i) {
        AddRecentProject(recentFn, data.Path() + "p" + std::to_string(i) + ".synch");
    }
    AddRecentProject(recentFn, data.Path() + "p5.synch");
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadLinesWithRetry(lines, recentFn));
    std::vector<std::string> expected;
    // Room is made for the new path even when it is already listed: p3 drops out, p5 moves to the
    // end, and ten paths remain instead of eleven.
    for (int i : {4, 6, 7, 8, 9, 10, 11, 12, 13, 5}) {
        expected.push_back(data.Path() + "p" + std::to_string(i) + ".synch");
    }
    EXPECT_EQ(lines, expected) << "p1..p3 dropped as oldest, p5 moved to the end";
    // The first of these fills the list to eleven again; the second pushes out the oldest, so the
    // size stays at the limit.
    AddRecentProject(recentFn, data.Path() + "p14.synch");
    AddRecentProject(recentFn, data.Path() + "p15.synch");
    ASSERT_TRUE(LoadLinesWithRetry(lines, recentFn));
    EXPECT_EQ(lines.size(), kRecentProjectsLimit);
    EXPECT_EQ(lines.back(), data.Path() + "p15.synch");
    const std::string bytes = data.ReadFile(std::string(kRecentProjectsFileName));
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(RecentProjectsTest, MenuShowsMostRecentFirstAndLeavesOutGoneFiles) {
    TempFolder data;
    // A second folder, because a project outside the data folder is shown with its path and not by
    // name alone.
    TempFolder elsewhere;
    const std::string recentFn = data.Path() + std::string(kRecentProjectsFileName);
    EXPECT_FALSE(BuildRecentProjectsMenu(recentFn, data.Path()).has_value()) << "no file: menu disabled";
    data.WriteFile("old.synch", "");
    data.WriteFile("new.synch", "");
    const std::string outside = elsewhere.WriteFile("far.synch", "");
    AddRecentProject(recentFn, data.Path() + "old.synch");
    // This file is not created, so its entry stays in the list but is left out of the menu.
    AddRecentProject(recentFn, data.Path() + "deleted.synch");
    AddRecentProject(recentFn, outside);
    AddRecentProject(recentFn, data.Path() + "new.synch");
    const auto menu = BuildRecentProjectsMenu(recentFn, data.Path());
    ASSERT_TRUE(menu.has_value());
    // Cuts the six characters of ".synch".
    const std::string outsideCaption = outside.substr(0, outside.size() - 6);
    EXPECT_EQ(*menu, (std::vector<std::string>{"new", outsideCaption, "old"}));
}

TEST(RecentProjectsTest, ChosenCaptionBecomesAProjectPath) {
    // Menu captions use "&" to mark a shortcut key: a single one is dropped and a doubled one
    // stands for a real "&". A full path is kept, and an extension already present is not added
    // twice.
    EXPECT_EQ(RecentProjectPath("shop", "/data/"), "/data/shop.synch");
    EXPECT_EQ(RecentProjectPath("&shop", "/data/"), "/data/shop.synch");
    EXPECT_EQ(RecentProjectPath("R&&D", "/data/"), "/data/R&D.synch");
    EXPECT_EQ(RecentProjectPath("/elsewhere/far", "/data/"), "/elsewhere/far.synch");
    EXPECT_EQ(RecentProjectPath("x.synch", "/data/"), "/data/x.synch");
}

}  // namespace
}  // namespace pellwick::app
