// How long the program's HTTP requests may wait, and the limits every new client starts with.
#pragma once

namespace pellwick {

// How long a request may wait, in milliseconds; 0: no limit of its own. A shared host may be slow to accept
// a connection, but not for half a minute. The agent writes its reply only at the end, so a large snapshot
// is silent while the server walks the tree: the stall limit is the longest silence a host's web server
// usually lets through (Apache's Timeout, 300 s in the configuration most hosts ship) and no longer, so a
// hung server lets go of the download lock within five minutes.
struct HttpTimeouts {
    int connectMs = 30000;
    // Less than a byte a second moving to or from the server for this long ends the request.
    int stallMs = 300000;
};
// What every client starts with; the program sets them from its settings before it makes requests.
void SetDefaultHttpTimeouts(HttpTimeouts timeouts);
HttpTimeouts DefaultHttpTimeouts();

}  // namespace pellwick
