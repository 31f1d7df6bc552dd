// The demo set-up: a sample site, a server copy that differs from it, the agent in a web root with a random
// login, and the project "demo" in a data folder of its own.
#pragma once

#include <string>

#include "common/ui.h"

namespace pellwick::demo {

inline constexpr const char* kDemoProjectName = "demo";

struct DemoSetupOptions {
    std::string demoFolder;
    // The port php -S will listen on; the agent URL of the project carries it.
    int port = 0;
    // Recreate the sites and the project from scratch instead of reusing what an earlier run left.
    bool reset = false;
};

// Where everything lies; folders end in "/".
struct DemoLayout {
    std::string localRoot;     // <demo>/local/
    std::string webRoot;       // <demo>/server/www/, served by php -S
    std::string remoteRoot;    // <demo>/server/www/site/, the server copy of the site
    std::string dataFolder;    // <demo>/data/, PELLWICK_DATA_DIR of the demo
    std::string projectFn;     // <demo>/data/demo.synch
    std::string agentFn;       // <webRoot>/pellwick_<code>.php
    std::string agentUrl;      // http://127.0.0.1:<port>/pellwick_<code>.php
    std::string securityCode;  // nine digits
};

DemoLayout DemoLayoutFor(const std::string& demoFolder);

struct DemoSetupResult {
    bool ok = false;
    std::string error;
    DemoLayout layout;
};

// Builds (or refreshes) the demo. An existing project's security code and login are kept, so a second run
// leaves the agent's name alone; the agent URL always gets the given port. The project store tells the Ui
// what it finds odd in an existing project file.
[[nodiscard]] DemoSetupResult SetUpDemo(const DemoSetupOptions& options, Ui& ui);

}  // namespace pellwick::demo
