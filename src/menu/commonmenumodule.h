#pragma once

#include <QString>

// Captions of the Edit and Help menus and of the About, Preferences and Quit items, each a
// localisable text keyed "CommonMenuModule.<name>" with its English default.
namespace CommonMenuModule {

QString AppleAboutText();
QString ApplePreferencesText();
QString AppleQuitText();
QString EditText();
QString EditCutText();
QString EditCopyText();
QString EditPasteText();
QString EditClearText();
QString EditSelectAllText();
QString HelpText();
QString HelpWebsiteText();
QString HelpContactText();
QString HelpDocumentationText();
QString HelpTranslateText();

} // namespace CommonMenuModule
