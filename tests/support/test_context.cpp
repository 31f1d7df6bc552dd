// A test's folders and context over its temporary folder.
#include "support/test_context.h"

#include <filesystem>

namespace pellwick::testing {

ResolvedFolders TestFolders(const TempFolder& data) {
    const std::string temp = data.Path() + "tmp/";
    std::filesystem::create_directories(temp);
    return ResolvedFolders{data.Path(), temp, std::nullopt};
}

Context MakeTestContext(const TempFolder& data, Ui& ui) {
    return MakeContext(TestFolders(data), ui);
}

}  // namespace pellwick::testing
