#pragma once

#include <QLocale>
#include <QString>

namespace Platform {

// The localised text for key ("Owner.ConstantName"), or englishDefault when no installed
// catalogue has an entry for the key. Read afresh on every call: nothing is cached.
// Every caller writes the id inside QT_TRID_NOOP and repeats the English default in a "//%"
// comment just before the call: that is how lupdate finds each text and its source for the
// translators' template (cmake/check_captions.cmake holds the two copies together).
QString localizedText(const char *key, const QString &englishDefault);

// Installs the catalogue "reelview_<language>.qm" that best fits locale (its UI languages in
// order, each also without its country) from folder, by default the data folder's
// "translations". True when one was found and installed; without one every text stays English.
bool installTranslations(const QLocale &locale = QLocale(), const QString &folder = {});

} // namespace Platform
