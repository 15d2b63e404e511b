#pragma once

#include <QLoggingCategory>

// The auxiliary windows' diagnostics; quiet unless QT_LOGGING_RULES turns "reelview.dialogs" on.
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)
