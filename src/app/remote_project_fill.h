// Filling the remote services' project value from the open project's settings and context.
#pragma once

#include <string>

#include "app/session.h"
#include "remote/remote_project.h"

namespace pellwick::app {

// The folders (temporary folder, the last reply's file) come from the session's process context.
remote::RemoteProject RemoteProjectFromSession(Session& session);

}  // namespace pellwick::app
