// The project name check: which names are plain file names, and what the refusal of each other one says.
#include "app/project_name.h"

#include <gtest/gtest.h>

#include <string>

namespace pellwick::app {
namespace {

// One name and the full text of its refusal, so the test also fixes which rule is reported when a
// name breaks several.
struct NameCase {
    const char* label;
    std::string name;
    // Empty: the name is accepted.
    std::string refusal;
};

TEST(ProjectNameTest, OnlyPlainFileNamesAreAccepted) {
    // The order of the rules shows in the texts: \"../evil\" is reported for its slash and not for
    // its leading dot. The NUL case gives its length of 8, as the string would otherwise end after
    // \"acme\". The bytes C2 85 are the UTF-8 form of U+0085, so characters are checked and not
    // bytes, and the accented letter passes.
    const NameCase cases[] = {
        {"letters", "acme", ""},
        {"space_and_dots_inside", "acme shop.example.com", ""},
        {"accents", "caf\xC3\xA9", ""},
        {"empty", "", "A project name cannot be empty"},
        {"blanks", "   ", "A project name cannot be empty"},
        {"dot", ".", "A project name cannot be \".\""},
        {"dot_dot", "..", "A project name cannot be \"..\""},
        {"parent_folder", "../evil", "A project name cannot contain \"/\": ../evil"},
        {"sub_folder", "acme/www", "A project name cannot contain \"/\": acme/www"},
        {"root", "/etc/x", "A project name cannot contain \"/\": /etc/x"},
        {"backslash", "acme\\www", "A project name cannot contain \"\\\": acme\\www"},
        {"tab", "acme\twww", "A project name cannot contain the control character U+0009"},
        {"line_break", "acme\nwww", "A project name cannot contain the control character U+000A"},
        {"nul", std::string("acme\0www", 8), "A project name cannot contain the control character U+0000"},
        {"delete", "acme\x7F", "A project name cannot contain the control character U+007F"},
        {"c1_control", "acme\xC2\x85", "A project name cannot contain the control character U+0085"},
        {"hidden", ".acme", "A project name cannot start with \".\": .acme"},
    };
    for (const NameCase& c : cases) {
        const Status checked = CheckProjectName(c.name);
        // Success is turned into an empty text, so accepted and refused names go through the same
        // comparison.
        EXPECT_EQ(checked ? std::string() : checked.error().text, c.refusal) << c.label;
        if (!checked) {
            // The kind matters besides the text: a bad name is a refusal, not a failed operation.
            EXPECT_EQ(checked.error().kind, ErrorKind::Refusal) << c.label;
        }
    }
}

}  // namespace
}  // namespace pellwick::app
