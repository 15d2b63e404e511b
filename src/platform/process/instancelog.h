#pragma once

#include <QLoggingCategory>

// The single instance: the hand-over folder, its claim, the launches and the server. Quiet by
// default; QT_LOGGING_RULES="reelview.instance.debug=true" shows it.
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
