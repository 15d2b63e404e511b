#pragma once

#include <QLoggingCategory>

// The update check's diagnostics; quiet unless QT_LOGGING_RULES turns "reelview.update" on.
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
