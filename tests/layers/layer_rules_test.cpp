// The layer rules: the checker on small files, then every source and test file of the project.
#include "layers/layer_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pellwick::testing {
namespace {

// The first five layers form a stack from platform up to gui, with support beside it and used by
// none of them. Core uses platform without declaring it, and the case about a library that does
// not link depends on that gap. Gui alone has Qt, which is why the expected messages say "only gui
// may".
constexpr std::string_view kSmallTable =
    "platform uses= declares= qt=0\n"
    "common uses=platform declares=platform qt=0\n"
    "core uses=common,platform declares=common qt=0\n"
    "app uses=core,common,platform declares=core,common,platform qt=0\n"
    "gui uses=app,core,common,platform declares=app qt=1\n"
    "support uses=common,platform declares=common qt=0\n";

TEST(ParseLayerTable, ReadsUsesDeclaresAndQt) {
    const LayerTable table = ParseLayerTable(kSmallTable);
    // Six lines make six layers: the newline at the end of the table must not add an empty
    // seventh. The test stops here on a wrong count, before at() can throw for a missing name.
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table.at("core").uses, (std::set<std::string>{"common", "platform"}));
    EXPECT_EQ(table.at("core").declares, std::set<std::string>{"common"});
    // "uses=" with nothing after it has to give an empty set, not a set holding an empty name.
    EXPECT_TRUE(table.at("platform").uses.empty());
    EXPECT_FALSE(table.at("app").qt);
    EXPECT_TRUE(table.at("gui").qt);
}

TEST(CheckIncludes, Cases) {
    struct Case {
        const char* name;
        const char* path;
        const char* text;
        // The complete messages in the order of the includes, so a change to the wording in
        // CheckIncludes has to be made here too. Empty means that the file keeps the rules.
        std::vector<std::string> broken;
    };
    const Case cases[] = {
        {"own layer, a declared lower layer and the standard library",
         "src/core/a.cpp",
         "#include \"core/a.h\"\n\n#include <vector>\n#include \"common/text.h\"\n",
         {}},
        {"a higher layer",
         "src/core/a.cpp",
         "// Banner.\n#include \"core/a.h\"\n#include \"app/session.h\"\n",
         {"src/core/a.cpp:3: core may not include app/session.h (app is not below core; core may use common, "
          "platform)"}},
        {"a lower layer that the library does not link",
         "src/core/a.cpp",
         "#include \"platform/process.h\"\n",
         {"src/core/a.cpp:1: core includes platform/process.h but pellwick::core does not link "
          "pellwick::platform (DEPENDS in src/core/CMakeLists.txt)"}},
        {"spaced and indented directive",
         "src/common/b.h",
         "  #  include   \"core/x.h\"\n",
         {"src/common/b.h:1: common may not include core/x.h (core is not below common; common may use "
          "platform)"}},
        {"commented-out include", "src/common/b.h", "// #include \"app/x.h\"\n", {}},
        {"include without a layer folder", "src/common/b.cpp", "#include \"b_detail.h\"\n", {}},
        {"Qt below gui",
         "src/common/c.cpp",
         "#include <string>\n#include <QString>\n#include <QtCore/QDir>\n",
         {"src/common/c.cpp:2: common may not include the Qt header <QString> (only gui may)",
          "src/common/c.cpp:3: common may not include the Qt header <QtCore/QDir> (only gui may)"}},
        {"Qt in gui", "src/gui/w.cpp", "#include <QWidget>\n#include \"app/session.h\"\n", {}},
        {"a folder of src that is no layer",
         "src/widgets/x.cpp",
         "#include <QWidget>\n",
         {"src/widgets/x.cpp: src/widgets is not a layer in cmake/Layers.cmake"}},
        {"test of a layer using its layer, the support and common",
         "tests/platform/x_test.cpp",
         "#include \"platform/x.h\"\n#include \"support/temp_folder.h\"\n#include \"common/files.h\"\n",
         {}},
        {"test of a layer using a higher layer",
         "tests/core/x_test.cpp",
         "#include \"core/x.h\"\n#include \"app/session.h\"\n",
         {"tests/core/x_test.cpp:2: the tests of core may not include app/session.h (app is not below core; "
          "the tests of core may use common, platform, support)"}},
        {"support used from src",
         "src/app/a.cpp",
         "#include \"support/temp_folder.h\"\n",
         {"src/app/a.cpp:1: app may not include support/temp_folder.h (support is not below app; app may use "
          "common, core, platform)"}},
        {"tests folder that belongs to no layer", "tests/layers/x.cpp", "#include \"app/session.h\"\n", {}},
    };
    const LayerTable table = ParseLayerTable(kSmallTable);
    for (const Case& c : cases) {
        // The name is printed on a failure, as all cases share this one line. The loop goes on
        // after a mismatch, so one run shows each case that fails.
        EXPECT_EQ(CheckIncludes(table, c.path, c.text), c.broken) << c.name;
    }
}

TEST(CheckIncludes, APrivateHeaderOnlyInItsOwnLayerAndItsTests) {
    const LayerTable table = ParseLayerTable(
        "common uses= declares= qt=0 private=common/raw.h,common/inner.h\n"
        "app uses=common declares=common qt=0 private=\n");
    // Private headers are kept with their folder, exactly as an include writes them, because
    // CheckIncludes compares the whole target. The order in the table does not matter to the set.
    EXPECT_EQ(table.at("common").privateHeaders, (std::set<std::string>{"common/inner.h", "common/raw.h"}));
    EXPECT_TRUE(table.at("app").privateHeaders.empty());
    EXPECT_TRUE(CheckIncludes(table, "src/common/a.cpp", "#include \"common/raw.h\"\n").empty());
    EXPECT_TRUE(CheckIncludes(table, "tests/common/a_test.cpp", "#include \"common/raw.h\"\n").empty());
    EXPECT_EQ(
        CheckIncludes(table, "src/app/b.cpp", "#include \"common/text.h\"\n#include \"common/raw.h\"\n"),
        std::vector<std::string>{"src/app/b.cpp:2: app may not include common/raw.h (private to common)"});
    // Tests are excused from the link check but not from this one: a private header stays closed
    // to the tests of other layers.
    EXPECT_EQ(
        CheckIncludes(table, "tests/app/b_test.cpp", "#include \"common/inner.h\"\n"),
        std::vector<std::string>{
            "tests/app/b_test.cpp:1: the tests of app may not include common/inner.h (private to common)"});
}

// Reads the table anew for each test that asks for it; the path is a macro that has to be defined
// when this file is compiled. A file that cannot be opened gives an empty text and so an empty
// table, not an error at this point.
LayerTable ProjectLayerTable() {
    std::ifstream file(PELLWICK_LAYER_TABLE);
    std::ostringstream text;
    text << file.rdbuf();
    return ParseLayerTable(text.str());
}

TEST(ProjectLayers, TheTableHasEveryLayerOfTheBuild) {
    const LayerTable table = ProjectLayerTable();
    // This list is what notices an empty or shortened table. The Qt test below loops over the
    // table's own entries and would pass without checking anything if there were none.
    for (const char* layer :
         {"platform", "common", "records", "core", "serverlink", "app", "cli", "support"}) {
        EXPECT_TRUE(table.contains(layer)) << layer << " missing from " << PELLWICK_LAYER_TABLE;
    }
}

// A layer without Qt that could use one with Qt would bring Qt into pellwick-cli or below gui.
TEST(ProjectLayers, NoLayerWithoutQtUsesALayerWithQt) {
    const LayerTable table = ProjectLayerTable();
    for (const auto& [name, rule] : table) {
        for (const std::string& lower : rule.uses) {
            // The contains test guards at(), which throws for a used name that has no line of its
            // own. Looking at direct uses is enough: if a layer without Qt reaches one with Qt
            // through others, some step on the way goes from a layer without to one with, and that
            // step fails here.
            EXPECT_FALSE(!rule.qt && table.contains(lower) && table.at(lower).qt)
                << name << " uses " << lower;
        }
    }
}

TEST(ProjectLayers, EveryIncludeFollowsTheTable) {
    const std::vector<std::string> broken = CheckTree(ProjectLayerTable(), PELLWICK_SOURCE_DIR);
    // One failure for each problem puts all broken includes into a single run's output, each with
    // its path and line.
    for (const std::string& problem : broken) {
        ADD_FAILURE() << problem;
    }
    EXPECT_TRUE(broken.empty());
}

}  // namespace
}  // namespace pellwick::testing
