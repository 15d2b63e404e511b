#pragma once

#include <QByteArray>

namespace Platform {

// Where the hand-over socket and its lock live: $XDG_RUNTIME_DIR when it is the user's own and
// closed to everyone else (made so when it is named but missing); otherwise reelview-UID in the
// temporary folder ($TMPDIR or /tmp), made by this user; otherwise reelview-runtime in the user's
// cache folder. Empty when none will do (the first Reelview then runs on its own, without
// hand-over). Chosen before anything else of the launch runs: each launch must choose alike.
QByteArray instanceFolder();

// True when path is a folder owned by this user that no other user may enter or write. A link
// there is followed only when followLink is true (the user's own $XDG_RUNTIME_DIR may be one; a
// link in a shared temporary folder could be anybody's).
bool isPrivateFolder(const QByteArray &path, bool followLink);

// Makes the folder as this user's, closed to others (0700); true when it is there afterwards,
// whoever made it (isPrivateFolder tells whether it will do).
bool makeOwnFolder(const QByteArray &path);

} // namespace Platform
