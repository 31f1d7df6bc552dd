// Reads the include lines of C++ files and judges each against the layer table.
#include "layers/layer_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace pellwick::testing {
namespace {

struct Include {
    // Stays 0 until IncludesOf fills it in with a count from 1; IncludeOnLine sees a single line
    // and cannot know its position.
    std::size_t line = 0;
    std::string target;  // what stands between the quotes or angle brackets
    bool angled = false;
};

// Where a file sits: "src" or "tests", and the layer folder below it.
struct Place {
    std::string root;
    std::string layer;
};

// The parts between separators; empty parts are left out.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes text.size(), but an empty tail adds nothing. When no separator is left,
    // find gives npos and min turns it into the text's length, so the last part is still taken and
    // the next start lies past the end. "a,,b" gives "a" (0 to 1), nothing (2 to 2), then "b" (3
    // to 4), and start 5 ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            parts.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

std::string_view SkipBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone must be caught here, as substr(npos) would throw. The result is a view
    // into the caller's text, so it lives no longer than that text.
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The include on one line, if the line is an #include with quotes or angle brackets.
std::optional<Include> IncludeOnLine(std::string_view line) {
    line = SkipBlanks(line);
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    // The preprocessor allows blanks between the # and the directive's name, so "#  include" has
    // to be recognised as well.
    line = SkipBlanks(line.substr(1));
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line = SkipBlanks(line.substr(std::string_view("include").size()));
    // The empty test has to come first, because line[0] needs a character. Checking for the
    // opening mark also rejects longer words that begin with include, and includes that name a
    // macro.
    if (line.empty() || (line[0] != '"' && line[0] != '<')) {
        return std::nullopt;
    }
    const bool angled = line[0] == '<';
    // The search starts after the opening mark, since a quote would otherwise find itself as its
    // own end.
    const std::size_t close = line.find(angled ? '>' : '"', 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // The mark at 0 and the one at close are both dropped: in <QString> close is 8, so the 7
    // characters from 1 are kept. They are copied into a string, so the result does not depend on
    // the file's text.
    return Include{0, std::string(line.substr(1, close - 1)), angled};
}

// Goes through the text line by line without preprocessing it, so an include inside an #if block
// is returned whatever the condition says. Lines without an include are counted too, which keeps
// the numbers in the messages equal to those in an editor.
std::vector<Include> IncludesOf(std::string_view text) {
    std::vector<Include> includes;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++lineNumber;
        if (std::optional<Include> include = IncludeOnLine(text.substr(start, end - start))) {
            include->line = lineNumber;
            includes.push_back(std::move(*include));
        }
        start = end + 1;
    }
    return includes;
}

bool IsQtHeader(std::string_view header) {
    // The first test takes module paths such as QtCore/QDir, the second class headers such as
    // QString. The capital after the Q keeps out names like Queue.h, and the size test covers a
    // header called just Q.
    return header.starts_with("Qt") ||
           (header.size() > 1 && header[0] == 'Q' && header[1] >= 'A' && header[1] <= 'Z');
}

// The set hands out its names in alphabetical order, so a message reads the same however the table
// ordered them. A layer that uses no other gets "may use nothing" instead of an empty gap.
std::string Listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text.empty() ? "nothing" : text;
}

std::string QtLayers(const LayerTable& table) {
    std::set<std::string> names;
    for (const auto& [name, rule] : table) {
        if (rule.qt) {
            names.insert(name);
        }
    }
    return Listed(names);
}

// One "key=value" field of a layer's line into its rule; unknown keys are left alone.
void ApplyLayerField(const std::string& field, LayerRule& rule) {
    const std::size_t equals = field.find('=');
    const std::string key = field.substr(0, equals);
    // A field without an equals sign is all key and has an empty value; npos + 1 would wrap round
    // to 0 and return the whole field as its value.
    const std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
    std::set<std::string>* names = nullptr;
    if (key == "uses") {
        names = &rule.uses;
    } else if (key == "declares") {
        names = &rule.declares;
    } else if (key == "private") {
        names = &rule.privateHeaders;
    } else if (key == "qt") {
        rule.qt = value == "1";
    }
    if (names != nullptr) {
        // An empty value, as in "uses=", splits into no parts and adds no name. Names are added to
        // those already there, so a repeated key extends the set, while a repeated qt replaces the
        // earlier value.
        for (const std::string& name : Split(value, ',')) {
            names->insert(name);
        }
    }
}

}  // namespace

LayerTable ParseLayerTable(std::string_view text) {
    LayerTable table;
    for (const std::string& line : Split(text, '\n')) {
        const std::vector<std::string> fields = Split(line, ' ');
        // A line of nothing but spaces has no fields, and fields[0] below needs one.
        if (fields.empty()) {
            continue;
        }
        // The lookup creates the rule, so a line with just a name still makes a layer, with empty
        // sets and no Qt. A second line for the same name adds to the same rule.
        LayerRule& rule = table[fields[0]];
        for (std::size_t i = 1; i < fields.size(); ++i) {
            ApplyLayerField(fields[i], rule);
        }
    }
    return table;
}

std::vector<std::string> CheckIncludes(const LayerTable& table, std::string_view path,
                                       std::string_view text) {
    const std::vector<std::string> parts = Split(path, '/');
    // A path needs a root, a layer folder and something below it. "src/main.cpp" has two parts,
    // belongs to no layer and is not judged.
    if (parts.size() < 3) {
        return {};
    }
    const Place place{parts[0], parts[1]};
    const bool isTest = place.root == "tests";
    const auto own = table.find(place.layer);
    if (own == table.end()) {
        if (isTest) {
            return {};  // not the tests of a layer
        }
        // The includes are not read in this case, so the folder gives one problem per file, and it
        // carries no line number.
        return {std::string(path) + ": " + place.root + "/" + place.layer +
                " is not a layer in cmake/Layers.cmake"};
    }
    // A copy, because the names added below must not change the table. The uses are taken as
    // listed and not followed further: a layer has to name platform itself even when common, which
    // it uses, already does.
    std::set<std::string> allowed = own->second.uses;
    allowed.insert(place.layer);
    const auto support = table.find("support");
    if (isTest && support != table.end()) {
        allowed.insert(support->first);
        // With support comes what support uses, so a test in tests/platform may include common
        // even though platform itself may not.
        allowed.insert(support->second.uses.begin(), support->second.uses.end());
    }
    // This set is only for the message, where naming the layer itself as something it may use
    // would be noise.
    std::set<std::string> allowedBelow = allowed;
    allowedBelow.erase(place.layer);
    const std::string who = isTest ? "the tests of " + place.layer : place.layer;

    std::vector<std::string> broken;
    for (const Include& include : IncludesOf(text)) {
        const std::string where = std::string(path) + ":" + std::to_string(include.line) + ": ";
        if (include.angled) {
            if (IsQtHeader(include.target) && !own->second.qt) {
                broken.push_back(where + who + " may not include the Qt header <" + include.target +
                                 "> (only " + QtLayers(table) + " may)");
            }
            // Angled includes are judged as Qt headers and nothing else; the layer checks below
            // are for quoted ones.
            continue;
        }
        const std::size_t slash = include.target.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string layer = include.target.substr(0, slash);
        // A first folder that the table does not name is not a layer, so there is no rule to
        // apply.
        if (!table.contains(layer)) {
            continue;
        }
        // The three checks form one chain, so an include gives at most one problem, the most basic
        // first: may the layer be used, is the header private, is the layer linked. If core uses
        // common and platform but declares common alone, "platform/process.h" passes the first two
        // and is reported by the third. Tests skip the third.
        if (!allowed.contains(layer)) {
            broken.push_back(std::string(where)
                                 .append(who)
                                 .append(" may not include ")
                                 .append(include.target)
                                 .append(" (")
                                 .append(layer)
                                 .append(" is not below ")
                                 .append(place.layer)
                                 .append("; ")
                                 .append(who)
                                 .append(" may use ")
                                 .append(Listed(allowedBelow))
                                 .append(")"));
        } else if (layer != place.layer && table.at(layer).privateHeaders.contains(include.target)) {
            broken.push_back(std::string(where)
                                 .append(who)
                                 .append(" may not include ")
                                 .append(include.target)
                                 .append(" (private to ")
                                 .append(layer)
                                 .append(")"));
        } else if (!isTest && layer != place.layer && !own->second.declares.contains(layer)) {
            broken.push_back(std::string(where)
                                 .append(place.layer)
                                 .append(" includes ")
                                 .append(include.target)
                                 .append(" but pellwick::")
                                 .append(place.layer)
                                 .append(" does not link pellwick::")
                                 .append(layer)
                                 .append(" (DEPENDS in src/")
                                 .append(place.layer)
                                 .append("/CMakeLists.txt)"));
        }
    }
    return broken;
}

std::vector<std::string> CheckTree(const LayerTable& table, const std::string& root) {
    namespace fs = std::filesystem;
    static const std::set<std::string> kSourceExtensions = {".h", ".hpp", ".cpp", ".cc", ".cxx"};
    std::vector<std::string> broken;
    for (const char* top : {"src", "tests"}) {
        // The iterator throws if its folder does not exist, so root must hold both src and tests.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(root) / top)) {
            if (!entry.is_regular_file() || !kSourceExtensions.contains(entry.path().extension().string())) {
                continue;
            }
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            // CheckIncludes splits at "/" and expects the root folder first, hence the relative
            // path with forward slashes on every platform.
            const std::string path = fs::relative(entry.path(), root).generic_string();
            for (std::string problem : CheckIncludes(table, path, text.str())) {
                broken.push_back(std::move(problem));
            }
        }
    }
    std::sort(broken.begin(), broken.end());
    return broken;
}

}  // namespace pellwick::testing
