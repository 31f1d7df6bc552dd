// Filling the remote services' project value from the open project's settings and context.
#pragma once

#include <string>

#include "app/session.h"
#include "remote/remote_project.h"

namespace pellwick::app {

// tempFolder ends in the separator.
remote::RemoteProject RemoteProjectFromSession(Session& session, const std::string& tempFolder);

}  // namespace pellwick::app
