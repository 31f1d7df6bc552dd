// Helper program for the two-process tests: opens a project in its own process and holds it, or saves it
// over and over until it is killed.
#include <iostream>
#include <string>

#include "app/project_settings.h"
#include "app/property_store.h"
#include "app/session.h"
#include "common/context.h"
#include "support/recording_ui.h"

using namespace pellwick;

constexpr int kUploadRecordsPerSave = 3000;

// A window's hooks as far as the test needs them: a second start on the open project is answered.
class ShowingHooks : public app::NullSessionHooks {
  public:
    void RaiseWindow() override { std::cout << "raised" << std::endl; }
};

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: project_holder DATA_FOLDER hold|show|save-loop PROJECT\n";
        return 2;
    }
    const std::string mode = argv[2];
    const std::string project = argv[3];
    testing::RecordingUi ui;
    const Context context{argv[1], argv[1], ui};

    app::ProjectSettings settings;
    app::PropertyRegistry registry;
    app::RegisterProjectSettings(settings, registry);
    app::PropertyStoreConfig config;
    config.projectExtension = ".synch";
    config.propertiesList = app::ProjectPropertiesList();
    app::PropertyStore store(context, registry, config, {});

    if (mode == "hold") {
        store.SetProject(project);
        std::cout << (store.ProjectName() == project ? "opened" : "refused") << std::endl;
        for (const auto& event : ui.Events()) {
            std::cout << event.kind << ": " << event.text << std::endl;
        }
        // Held until the test closes our input or kills us.
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    if (mode == "show") {
        // A window's session: it answers the single-instance channel while the project is open.
        ShowingHooks hooks;
        app::SessionOptions options;
        options.forceNomutex = true;
        options.showsWindow = true;
        app::Session session(context, hooks, options);
        const bool loaded = session.LoadProject(project);
        std::cout << (loaded && session.HasProject() ? "showing" : "failed") << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    if (mode == "save-loop") {
        // Saves the project and its upload records over and over; large values make each write long enough
        // to be cut off in the middle.
        app::NullSessionHooks hooks;
        app::SessionOptions options;
        options.forceNomutex = true;
        app::Session session(context, hooks, options);
        session.SetProject(project);
        const std::string a(200000, 'a');
        const std::string b(300000, 'b');
        for (long i = 0;; ++i) {
            session.Settings().ftpHostName = i % 2 == 0 ? a : b;
            session.Settings().ftpUsername = std::to_string(i);
            session.Uploads().Clear();
            for (int file = 0; file < kUploadRecordsPerSave; ++file) {
                session.Uploads().SetActualUploadedDt("/srv/site/file" + std::to_string(file) + ".html",
                                                      40000.0 + static_cast<double>(i));
            }
            if (const Status saved = session.SaveProjectXX(true); !saved) {
                std::cerr << saved.error().text << std::endl;
                return 3;
            }
            if (i == 0) {
                std::cout << "saving" << std::endl;
            }
        }
    }
    return 2;
}
