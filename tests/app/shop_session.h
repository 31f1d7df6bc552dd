// The session the app operation tests start from: the project "shop" on disk and a session that has read
// the application settings and the project list.
#pragma once

#include <memory>
#include <string>

#include "app/session.h"
#include "support/temp_folder.h"

namespace pellwick::app {

// The project's file names the agent's URL, the connect method and the local root; `moreSettings` (whole
// "[key]\r\n>value\r\n" lines) go before the local root. The session has not loaded the project.
inline std::unique_ptr<Session> MakeShopSession(pellwick::testing::TempFolder& data,
                                                const std::string& localRoot, const Context& context,
                                                SessionHooks& hooks, SessionOptions options = {},
                                                const std::string& moreSettings = "") {
    data.WriteFile(
        "shop.synch",
        "[edApplicationURL.Text]\r\n>https://shop.example/p.php\r\n[rbConnectMethod.ItemIndex]\r\n0\r\n" +
            moreSettings + "[edLocalRootDirectory.Text]\r\n>" + localRoot + "\r\n");
    options.forceNomutex = true;
    auto session = std::make_unique<Session>(context, hooks, options);
    session->LoadApplicationSettings();
    session->CollectProjects();
    return session;
}

}  // namespace pellwick::app
