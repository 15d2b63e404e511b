#include "dialogs/dialogslog.h"

Q_LOGGING_CATEGORY(lcDialogs, "reelview.dialogs", QtWarningMsg)
