#include "prefs/prefslog.h"

Q_LOGGING_CATEGORY(lcPrefs, "reelview.prefs", QtWarningMsg)
