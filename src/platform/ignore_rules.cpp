// The git ignore rules through libgit2, whose matcher follows git's own (negations, nested files, folder
// rules, the excludes of the repository and the user) more closely than one written here would.
#include "platform/ignore_rules.h"

#include <git2.h>

#include <mutex>

namespace pellwick::platform {
namespace {

class GitIgnoreRules final : public IgnoreRules {
  public:
    // Takes the open repository, whose work tree is the local root.
    explicit GitIgnoreRules(git_repository* repository) : repository_(repository) {}

    ~GitIgnoreRules() override {
        git_repository_free(repository_);
        git_libgit2_shutdown();
    }

    GitIgnoreRules(const GitIgnoreRules&) = delete;
    GitIgnoreRules& operator=(const GitIgnoreRules&) = delete;

    bool IsIgnored(std::string_view relativePath, bool isDirectory) const override {
        std::string path(relativePath);
        if (isDirectory && (path.empty() || path.back() != '/'))
            path.push_back('/');
        int ignored = 0;
        // One repository object is not to be used by two threads at once.
        std::lock_guard lock(mutex_);
        return git_ignore_path_is_ignored(&ignored, repository_, path.c_str()) == 0 && ignored == 1;
    }

  private:
    git_repository* const repository_;
    mutable std::mutex mutex_;
};

}  // namespace

std::unique_ptr<IgnoreRules> OpenGitIgnoreRules(const std::string& localRoot) {
    git_libgit2_init();
    git_repository* repository = nullptr;
    // Not searched upwards: a site kept in a folder of some larger work tree would take that tree's rules,
    // paths the user never wrote them for.
    if (git_repository_open_ext(&repository, localRoot.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) !=
            0 ||
        git_repository_is_bare(repository)) {
        git_repository_free(repository);
        git_libgit2_shutdown();
        return nullptr;
    }
    return std::make_unique<GitIgnoreRules>(repository);
}

}  // namespace pellwick::platform
