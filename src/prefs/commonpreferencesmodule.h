#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

// The preference file's reader and the typed questions asked of what it read. It knows no
// particular key; a key is called a variable here.
//
// Line syntax, read and written: one entry per line, "KEY = value". A line that is empty as read
// is skipped, and so is one whose very first character is "#" (a "#" after a blank starts a key).
// Key and value are split at the first " = " and trimmed of ASCII white space; the last line that
// sets a key wins. Lines may end in LF, CRLF or CR.
//
// UI thread only; nothing is locked.
namespace CommonPreferencesModule {

// Key -> value as read and trimmed. Absent until the first file that could be opened, then only
// ever added to until it is released.
extern std::optional<QHash<QString, QString>> dictionary_;

// A larger file is not one Reelview wrote: it is treated as unreadable, so a runaway file can
// neither exhaust memory nor stall the launch.
inline constexpr qint64 maximumFileSize = 16 * 1024 * 1024;

// Releases dictionary_: absent again, as before the first file. The application object does as
// it goes; the next one reads its launch's file into a dictionary of its own.
void release();

// Reads the file at `file` into dictionary_. An empty path (no reference), a missing file, and
// anything that can't be read as a regular file read nothing and show nothing.
void loadFile(const QString &file);

// True when the key was read with a value that isn't empty.
bool isValueOfVariableDefined(const QString &key);
// The value as read, empty ones too; the empty text for a key never read. The family's text
// getter: none of Reelview's own keys is a text, so only a key that is one would call it.
QString getStringOfVariable(const QString &key);
// True only for the exact value "True".
bool getBooleanOfVariable(const QString &key);
// Decimal text ([+-]digits[.digits][e[+-]digits]) gives its value, overflow giving +-infinity;
// any other text (including "nan" and "inf") and a key never read give 0.0.
double getDoubleOfVariable(const QString &key);
// getDoubleOfVariable converted to 32 bits: a fraction is cut toward zero and a value outside
// the 32-bit range saturates at INT32_MIN / INT32_MAX; 0 for a key never read.
std::int32_t getIntegerOfVariable(const QString &key);
// "True" or "False", the spelling getBooleanOfVariable reads back.
QString getStringFromBoolean(bool value);

} // namespace CommonPreferencesModule
