#pragma once

#include <QLoggingCategory>

// The preference store's diagnostics; quiet unless QT_LOGGING_RULES turns "reelview.prefs" on.
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)
