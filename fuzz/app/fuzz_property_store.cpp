// Feeds arbitrary bytes as a project file to the property store's reader, with the project's real controls.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/project_secrets.h"
#include "app/project_settings.h"
#include "app/project_store_config.h"
#include "app/property_registry.h"
#include "app/property_store.h"
#include "common/context.h"
#include "common/ui.h"
#include "support/fuzz_input.h"

namespace {

// Notices are expected for damaged files; questions are cancelled.
class QuietUi final : public pellwick::Ui {
  public:
    void Information(const std::string&) override {}
    void Error(const std::string&) override {}
    // Every question gets an immediate refusal, here and in the two methods below, so a damaged
    // file cannot leave the fuzzer waiting for input.
    pellwick::Answer AskYesNoCancel(const std::string&) override { return pellwick::Answer::Cancel; }
    bool AskOkCancel(const std::string&) override { return false; }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void Notify(const std::string&) override {}
    void AddErrorMessage(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    void LogLine(const std::string&) override {}
    void SetProgress(const std::string&, int) override {}
};

// Calls WriteInputFile only for the path it returns, which contains the process id, so fuzzers
// running side by side get separate folders. concat adds to the last name without a separator:
// "...-data" becomes "...-data-folder", beside the file.
std::string ScratchFolder() {
    const std::filesystem::path folder =
        std::filesystem::path(pellwick::fuzz::WriteInputFile("", "data")).concat("-folder");
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The statics are made once, on the first input. The notice sink comes before the scope object
    // that installs it, and so outlives it at exit.
    static QuietUi ui;
    static const std::string folder = ScratchFolder();
    static const pellwick::ScopedUi scopedUi(ui);
    const pellwick::Context context{folder, folder, ui};
    // Settings, registry and store are new for each input, so a crash depends on that input and
    // not on values left by earlier ones.
    pellwick::app::ProjectSettings settings;
    pellwick::app::PropertyRegistry registry;
    pellwick::app::RegisterProjectSettings(settings, registry);
    pellwick::app::PropertyStoreHooks hooks;
    pellwick::app::UseProjectSecrets(hooks, context);
    pellwick::app::PropertyStore store(context, registry, pellwick::app::ProjectStoreConfig(),
                                       std::move(hooks));
    const std::string path =
        pellwick::fuzz::WriteInputFile(pellwick::fuzz::AsText(data, size), "project.synch");
    // Building the lines afterwards also runs the writing side on whatever values the damaged file
    // left in the settings.
    store.ApplyPropertyFile(path);
    (void)store.BuildPropertyLines();
    return 0;
}
