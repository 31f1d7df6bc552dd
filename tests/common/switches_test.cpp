// The command-line switch and value grammar.
#include "common/switches.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

using Args = std::vector<std::string>;

// Checks how arguments are matched against a name: a switch must equal the whole argument, a value
// must follow the name after "=" or ":". In both forms the argument may start with a slash, and
// letter case counts.
TEST(Switches, MatchExactlyWithOrWithoutSlash) {
    const Args args = {"project.synch", "/exit", "snapshot", "Flatview"};
    EXPECT_TRUE(HasSwitchIn(args, "exit"));
    EXPECT_TRUE(HasSwitchIn(args, "snapshot"));
    EXPECT_FALSE(HasSwitchIn(args, "flatview"));  // letter case significant
    EXPECT_FALSE(HasSwitchIn(args, "snap"));
    // The slash belongs to the argument, never to the name that is asked for.
    EXPECT_FALSE(HasSwitchIn(args, "/exit"));
    EXPECT_FALSE(HasSwitchIn(args, ""));
}

TEST(Switches, ValuesTakeTheRestAfterTheFirstSeparator) {
    const Args args = {"/filter=abc", "cb_i:0", "download_path=/tmp/x:y=z", "cb_s=", "cb_i=1", "filterx=no"};
    EXPECT_EQ(GetSwitchValueIn(args, "filter"), "abc");
    EXPECT_EQ(GetSwitchValueIn(args, "cb_i"), "0");  // the first matching argument wins
    // The split is at the first separator, so later ones stay in the value.
    EXPECT_EQ(GetSwitchValueIn(args, "download_path"), "/tmp/x:y=z");
    // An empty value is still a value, unlike the absent cb_m below.
    EXPECT_EQ(GetSwitchValueIn(args, "cb_s"), "");
    EXPECT_FALSE(GetSwitchValueIn(args, "cb_m").has_value());
    EXPECT_FALSE(GetSwitchValueIn(args, "filt").has_value());
    EXPECT_FALSE(GetSwitchValueIn(args, "Filter").has_value());
    EXPECT_FALSE(HasSwitchIn(args, "filter"));
}

}  // namespace
}  // namespace pellwick
