#include "prefs/preferencesmodule.h"

namespace PreferencesModule {

std::int32_t display_ = 0;
bool automaticPlay_ = true;
std::int32_t preferencesWindowLeft_ = -1;
std::int32_t preferencesWindowTop_ = -1;
bool checkForUpdate_ = false;
bool resetPreferences_ = false;

void loadPreferences() {}
void savePreferences() {}

} // namespace PreferencesModule
