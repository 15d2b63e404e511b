#include "platform/movielog.h"

Q_LOGGING_CATEGORY(lcMovie, "reelview.movie", QtWarningMsg)
