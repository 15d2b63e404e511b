#pragma once

#include <QIcon>

namespace Platform {

// Reelview's own icon, every size the hicolor theme beside the data folder holds
// (<prefix>/share/icons/hicolor when installed, the build tree's when run from there); the icon
// theme's "reelview" where those files are missing, which may be a null icon.
QIcon applicationIcon();

} // namespace Platform
