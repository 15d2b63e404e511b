#pragma once

#include <cstdint>

// The preference values, process-wide, with their defaults; loaded once at launch and saved
// once at quit.
namespace PreferencesModule {

extern std::int32_t display_;
extern bool automaticPlay_;
extern std::int32_t preferencesWindowLeft_;
extern std::int32_t preferencesWindowTop_;
extern bool checkForUpdate_;
extern bool resetPreferences_;

void loadPreferences();
void savePreferences();

} // namespace PreferencesModule
