// Builds the demo folder: sample site, differing server copy, agent with a random login, project "demo".
#include "demo/demo_setup.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <vector>

#include "app/project_secrets.h"
#include "app/project_settings.h"
#include "app/project_store_config.h"
#include "app/property_registry.h"
#include "app/property_store.h"
#include "common/context.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/scramble.h"
#include "platform/program_folders.h"
#include "serverlink/agent_script.h"

namespace pellwick::demo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kDemoUsername = "demo";

// The path is relative to a site root. Both views point at string literals, which live as long as
// the program.
struct SampleFile {
    std::string_view path;
    std::string_view text;
};

// Bytes of a 1x1 PNG image, so the site holds a binary file that a text transfer would damage.
constexpr unsigned char kLogoPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                      0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
                                      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
                                      0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00,
                                      0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The files both copies share, unchanged.
constexpr SampleFile kSharedFiles[] = {
    {"index.html",
     "<!DOCTYPE html>\n<html>\n<head>\n  <title>Sample site</title>\n"
     "  <link rel=\"stylesheet\" href=\"css/style.css\">\n</head>\n<body>\n"
     "  <img src=\"images/logo.png\" alt=\"logo\">\n  <h1>Welcome</h1>\n"
     "  <p><a href=\"about.html\">About us</a> | <a "
     "href=\"contact.php\">Contact</a></p>\n</body>\n</html>\n"},
    {"about.html",
     "<!DOCTYPE html>\n<html>\n<head><title>About</title></head>\n<body>\n"
     "  <h1>About us</h1>\n  <p>A small site to try Pellwick on.</p>\n</body>\n</html>\n"},
    {"contact.php",
     "<?php\n// Contact form of the sample site.\nrequire __DIR__ . '/includes/config.php';\n"
     "echo '<h1>Contact</h1><p>Write to ' . htmlspecialchars(SITE_MAIL) . '</p>';\n"},
    {"includes/config.php", "<?php\ndefine('SITE_MAIL', 'info@example.com');\n"},
    {"js/menu.js",
     "document.addEventListener('DOMContentLoaded', function () {\n  console.log('menu ready');\n});\n"},
};

// Shares its path with kServerStyle but is longer, so the two differ in size as well as in date.
constexpr SampleFile kLocalStyle = {
    "css/style.css",
    "body { font-family: sans-serif; margin: 2em; color: #222; }\nh1 { color: #1a5fb4; }\n"
    "a { color: #26a269; }\n"};
constexpr SampleFile kServerStyle = {"css/style.css",
                                     "body { font-family: serif; margin: 1em; }\nh1 { color: #333; }\n"};
// Its folders exist on the local side only; WriteBytes creates them.
constexpr SampleFile kLocalOnly = {"news/2026/launch.html",
                                   "<!DOCTYPE html>\n<html>\n<body>\n  <h1>We have launched</h1>\n  <p>Not "
                                   "yet uploaded.</p>\n</body>\n</html>\n"};
constexpr SampleFile kServerOnly = {
    "old-offer.html", "<!DOCTYPE html>\n<html>\n<body>\n  <h1>Last year's offer</h1>\n</body>\n</html>\n"};

std::string WithSlash(const fs::path& path) {
    return WithTrailingBackslash(path.lexically_normal().string(), EmptyFolder::IsTheRoot);
}

// Creates missing parent folders and replaces a file that is already there. On false, the error
// text has been set and the caller can return at once.
[[nodiscard]] bool WriteBytes(const std::string& path, std::string_view bytes, fs::file_time_type time,
                              std::string& error) {
    std::error_code ec;
    // The code is not looked at here: if the folder could not be made, opening the file fails and
    // is reported below.
    fs::create_directories(fs::path(path).parent_path(), ec);
    {
        // The inner block closes the stream before the time is set; a later flush would give the
        // file the current time again.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    fs::last_write_time(path, time, ec);
    if (ec) {
        error = "cannot set the time of " + path + ": " + ec.message();
        return false;
    }
    return true;
}

// Both copies of the site. Shared files get the same time on both sides so they compare as identical; the
// local style sheet is newer than the server's.
[[nodiscard]] bool WriteSites(const DemoLayout& layout, std::string& error) {
    // Taken once, so both ages below count from the same moment.
    const auto now = fs::file_time_type::clock::now();
    // Three days ago, cut to whole seconds.
    const auto published = std::chrono::floor<std::chrono::seconds>(now - 72h);
    // The length is given explicitly because the image contains zero bytes, at which a plain C
    // string would end.
    const std::string_view logo(reinterpret_cast<const char*>(kLogoPng), sizeof kLogoPng);
    for (const std::string& root : {layout.localRoot, layout.remoteRoot}) {
        for (const SampleFile& file : kSharedFiles) {
            if (!WriteBytes(root + std::string(file.path), file.text, published, error)) {
                return false;
            }
        }
        if (!WriteBytes(root + "images/logo.png", logo, published, error)) {
            return false;
        }
    }
    // One hour ago, which makes the local style sheet and the local-only page 71 hours newer than
    // the published files.
    const auto edited = std::chrono::floor<std::chrono::seconds>(now - 1h);
    // The chain stops at the first file that fails, so the error names that file.
    return WriteBytes(layout.localRoot + std::string(kLocalStyle.path), kLocalStyle.text, edited, error) &&
           WriteBytes(layout.localRoot + std::string(kLocalOnly.path), kLocalOnly.text, edited, error) &&
           WriteBytes(layout.remoteRoot + std::string(kServerStyle.path), kServerStyle.text, published,
                      error) &&
           WriteBytes(layout.remoteRoot + std::string(kServerOnly.path), kServerOnly.text, published, error);
}

// The alphabet must not be empty: the distribution includes both its ends, hence size minus one,
// and that would wrap around for zero characters.
std::string RandomText(std::string_view alphabet, std::size_t length) {
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += alphabet[pick(device)];
    }
    return text;
}

// The first digit is drawn from 1 to 9, so the code is nine digits even when read as a number,
// from 100000000 to 999999999.
std::string RandomSecurityCode() {
    return RandomText("123456789", 1) + RandomText("0123456789", 8);
}

// Looser than RandomSecurityCode: a code from an existing project may start with 0 and is still
// kept.
bool IsSecurityCode(std::string_view code) {
    return code.size() == 9 && code.find_first_not_of("0123456789") == std::string_view::npos;
}

// Agents of earlier runs under other codes would still answer with the old login.
void RemoveOtherAgents(const DemoLayout& layout) {
    // If the web root cannot be opened, the iterator starts at its end and nothing is removed.
    std::error_code ec;
    // The agent in use is kept by name, so agentFn must be filled in before this is called.
    const std::string keep = fs::path(layout.agentFn).filename().string();
    for (const auto& entry : fs::directory_iterator(layout.webRoot, ec)) {
        const std::string name = entry.path().filename().string();
        // The iterator does not go into subfolders, so the site copy below the web root is left
        // alone. Both the prefix and the ending must match, which spares other files in the root.
        if (entry.is_regular_file() && name != keep && name.starts_with("pellwick_") &&
            name.ends_with(".php")) {
            fs::remove(entry.path(), ec);
        }
    }
}

}  // namespace

// Works out paths only and creates nothing. For "/tmp/demo" the server copy is
// "/tmp/demo/server/www/site/" and the project "/tmp/demo/data/demo.synch". The agent's file, its
// URL and the security code stay empty until SetUpDemo knows the code.
DemoLayout DemoLayoutFor(const std::string& demoFolder) {
    std::error_code ec;
    const fs::path base = fs::absolute(demoFolder, ec);
    DemoLayout layout;
    layout.localRoot = WithSlash(base / "local");
    layout.webRoot = WithSlash(base / "server" / "www");
    layout.remoteRoot = layout.webRoot + "site/";
    layout.dataFolder = WithSlash(base / "data");
    layout.projectFn = layout.dataFolder + kDemoProjectName + ".synch";
    return layout;
}

// Checks its input, then makes folders, sites, settings, agent and project file in that order. Any
// failure returns early with an error text, ok still false and the layout unfilled; what was
// written up to then stays on disk.
DemoSetupResult SetUpDemo(const DemoSetupOptions& options, Ui& ui) {
    DemoSetupResult result;
    if (options.demoFolder.empty()) {
        result.error = "no demo folder given";
        return result;
    }
    // Checked before the disk is touched. It also catches the 0 that the command line leaves for
    // an unreadable number.
    if (options.port <= 0 || options.port > 65535) {
        result.error = "not a port: " + std::to_string(options.port);
        return result;
    }
    DemoLayout layout = DemoLayoutFor(options.demoFolder);
    std::error_code ec;
    if (options.reset) {
        // Only the folders the demo owns: the demo folder itself may hold other things.
        for (const std::string& folder :
             {layout.localRoot, WithSlash(fs::path(layout.webRoot).parent_path()), layout.dataFolder}) {
            // The parent of a path that ends in a slash is the same folder without the slash, so
            // this removes "www" itself and not "server" above it. With the data folder goes the
            // old project, which is why a reset also leads to a new code and login.
            fs::remove_all(folder, ec);
        }
    }
    // The web root needs no entry of its own, as the server copy lies inside it. Folders that
    // already exist are no error.
    for (const std::string& folder : {layout.localRoot, layout.remoteRoot, layout.dataFolder}) {
        fs::create_directories(folder, ec);
        if (ec) {
            result.error = "cannot create " + folder + ": " + ec.message();
            return result;
        }
    }
    // The sites are written once: what the user changed while trying the demo stays.
    if (fs::is_empty(layout.localRoot, ec) && fs::is_empty(layout.remoteRoot, ec) &&
        !WriteSites(layout, result.error)) {
        // WriteSites has set the error. It runs only when both sites are empty, so a single file
        // left on either side keeps both as they are.
        return result;
    }

    // The registry ties the store to this object: loading a project file fills it and writing one
    // reads it. It has to outlive both.
    app::ProjectSettings settings;
    app::PropertyRegistry registry;
    app::RegisterProjectSettings(settings, registry);
    // The demo's own data folder: the passwords are protected under the key the program will use there.
    const Context context{layout.dataFolder, WithTrailingBackslash(platform::ResolveTempFolder()), ui};
    app::PropertyStoreHooks hooks;
    app::UseProjectSecrets(hooks, context);
    app::PropertyStore store(context, registry, app::ProjectStoreConfig(), hooks);
    if (FileExists(layout.projectFn)) {
        // Loaded first, so that the test below sees the code and login of an earlier run.
        store.ApplyPropertyFile(layout.projectFn);
    } else {
        app::ProjectSettingsSetProjectDefaultValues(settings);
    }
    // Code, name and password are kept or replaced together: a project that lacks only its
    // password gets a new code as well, and with it a new agent file name.
    if (!IsSecurityCode(settings.applicationSecurityCode) || settings.ftpUsername.empty() ||
        settings.ftpPassword.empty()) {
        settings.applicationSecurityCode = RandomSecurityCode();
        // The password that follows is drawn from an alphabet without I, O, l, 0 and 1, which are
        // easily confused.
        settings.ftpUsername = std::string(kDemoUsername);
        // The form the connection dialog keeps and every request sends, so the agent expects it as it stands.
        settings.ftpPassword = "ENC-" + ScramblePassword(RandomText(
                                            "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789", 20));
    }
    layout.securityCode = settings.applicationSecurityCode;
    layout.agentFn = layout.webRoot + AgentScriptFileName(layout.securityCode);
    layout.agentUrl =
        "http://127.0.0.1:" + std::to_string(options.port) + "/" + AgentScriptFileName(layout.securityCode);
    // Set on every run, also for an existing project, so that a moved demo folder or another port
    // takes effect.
    settings.localRootDirectory = layout.localRoot;
    settings.remoteRootDirectory = layout.remoteRoot;
    settings.applicationUrl = layout.agentUrl;
    settings.connectMethod = app::kConnectHttp;

    const auto agent =
        ConfigureAgentScript(EmbeddedAgentScript(), settings.ftpUsername, settings.ftpPassword);
    // Tested before the other agents are removed, so a failure here leaves the web root as it was.
    if (!agent) {
        result.error = "the carried agent script has no settings block";
        return result;
    }
    RemoveOtherAgents(layout);
    const auto now = fs::file_time_type::clock::now();
    // Written anew on each run, so its login matches the one the project file is about to get.
    if (!WriteBytes(layout.agentFn, *agent, now, result.error)) {
        return result;
    }
    // The script carries the login, so reading and writing are left to the owner alone. A failure
    // here does not stop the set-up.
    fs::permissions(layout.agentFn, fs::perms::owner_read | fs::perms::owner_write, ec);

    store.WritePropertyFile(layout.projectFn);
    // The write call gives no result that is used here, so the file's presence is what decides.
    if (!FileExists(layout.projectFn)) {
        result.error = "cannot write " + layout.projectFn;
        return result;
    }
    // Set last, so a true value means that every step with a check has passed.
    result.ok = true;
    result.layout = std::move(layout);
    return result;
}

}  // namespace pellwick::demo
