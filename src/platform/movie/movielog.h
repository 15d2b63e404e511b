#pragma once

#include <QLoggingCategory>

// Movie playback: libmpv's own warnings and the choice of video back-end. Quiet by default;
// QT_LOGGING_RULES="reelview.movie.debug=true" shows it.
Q_DECLARE_LOGGING_CATEGORY(lcMovie)
