// The layer rules applied to source files: which layer folders a file may include from, and Qt only in gui.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pellwick::testing {

struct LayerRule {
    std::set<std::string> uses;      // every layer below it that it may include
    std::set<std::string> declares;  // the layers its library links
    bool qt = false;
    std::set<std::string>
        privateHeaders;  // as included ("layer/file.h"); only the layer itself includes them
};

using LayerTable = std::map<std::string, LayerRule>;

// The table that the build writes from cmake/Layers.cmake: one line a layer,
// "name uses=a,b declares=a qt=0 private=a/x.h".
[[nodiscard]] LayerTable ParseLayerTable(std::string_view text);

// The broken rules of one file, each as "path:line: what"; `path` is relative to the repository root and
// starts with "src/<layer>/" or "tests/<layer>/". A file of src/ must include only its own layer and the
// layers it uses, each linked by its library; a test of a layer may also use the test support. A layer's
// private headers are included by its own files and tests alone.
[[nodiscard]] std::vector<std::string> CheckIncludes(const LayerTable& table, std::string_view path,
                                                     std::string_view text);

// CheckIncludes over every C++ file below src/ and below the layer folders of tests/.
[[nodiscard]] std::vector<std::string> CheckTree(const LayerTable& table, const std::string& root);

}  // namespace pellwick::testing
