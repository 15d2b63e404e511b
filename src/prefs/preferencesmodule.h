#pragma once

#include <QString>

#include <cstdint>

// The preference values, process-wide, with their defaults; loaded once at launch and saved
// once at quit. Read and assigned directly by their users; UI thread only. They hold for one
// application object: it puts them back to their defaults as it goes (restoreDefaults).
namespace PreferencesModule {

// One of DisplayMode's values (prefs/displaymode.h), or any other integer as it was read.
extern std::int32_t display_;
extern bool automaticPlay_;
extern std::int32_t preferencesWindowLeft_;
extern std::int32_t preferencesWindowTop_;
extern bool checkForUpdate_;
extern bool resetPreferences_;

// Reads the preference file (the application's name in the preferences folder) and sets the five
// stored values, each to its default when the file has no non-empty value for its key.
void loadPreferences();
// Sets every value, the reset request included, to its default: the values as a launch finds
// them before its preferences are loaded.
void restoreDefaults();
// Writes the seven lines, or deletes the file when a reset was requested. The file is replaced
// atomically: a failed save leaves the previous file as it was.
void savePreferences();

// The file named `name` in `folder`; empty when no such file can be named there (an empty name,
// "." or "..", or one holding "/" or NUL).
QString preferenceFile(const QString &folder, const QString &name);

} // namespace PreferencesModule
