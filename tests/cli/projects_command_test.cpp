// pellwick-cli projects: the project list of a data folder, filtered, with the URL column.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_main.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

// Fills a data folder with two project files and a saved list, then checks the printed list, its
// filter and a wrong option. The saved list names a project without a file, which gives the three
// outcomes for the second column: a URL, no URL and no file.
TEST(ProjectsCommandTest, ListsProjectsWithTheirUrls) {
    pellwick::testing::TempFolder data;
    data.WriteFile("shop.synch", "\xEF\xBB\xBF[edApplicationURL.Text]\r\n>https://shop.example/p.php\r\n");
    data.WriteFile("blog.synch", "[edApplicationURL.Text]\r\n\r\n");
    // This entry comes first in the output, before the two projects found only as files, which
    // follow by name.
    data.WriteFile("pellwick.ini", "[lvProjects.Items]\r\n><checked>0<caption>gone<FF><FF><FF><FF>\r\n");
    const auto run = [&data](std::vector<std::string> args, std::string& out) {
        std::ostringstream o;
        std::ostringstream e;
        const int code = RunCli(args, pellwick::testing::TestFolders(data), o, e, CliTerminal{});
        out = o.str();
        return code;
    };
    std::string out;
    EXPECT_EQ(run({"projects"}, out), 0);
    EXPECT_EQ(out, "gone\t<file not found>\nblog\t<no url>\nshop\thttps://shop.example/p.php\n");
    // The word "example" occurs only in shop's URL, so the filter has to look at that column and
    // not just at names.
    EXPECT_EQ(run({"projects", "--filter", "example -blog"}, out), 0);
    EXPECT_EQ(out, "shop\thttps://shop.example/p.php\n");
    EXPECT_EQ(run({"projects", "--nonsense"}, out), 2);
}

}  // namespace
}  // namespace pellwick::cli
