#pragma once

#include <QString>

namespace Platform {

// The localised text for key ("Owner.ConstantName"), or englishDefault when the installed
// catalogue has none. Read afresh on every call: nothing is cached.
QString localizedText(const char *key, const QString &englishDefault);

// Loads the catalogue for the user's locale from the data folder's translations, if there is one.
void installTranslations();

} // namespace Platform
