#include "platform/movie/movielog.h"

Q_LOGGING_CATEGORY(lcMovie, "reelview.movie", QtWarningMsg)
