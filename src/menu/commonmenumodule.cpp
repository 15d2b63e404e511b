#include "menu/commonmenumodule.h"

#include "platform/process/localisation.h"

// Each caption is looked up afresh: a catalogue installed later shows at the next reading.

namespace CommonMenuModule {

QString AppleAboutText()
{
    return Platform::localizedText("CommonMenuModule.AppleAboutText", QStringLiteral("About..."));
}

QString ApplePreferencesText()
{
    return Platform::localizedText("CommonMenuModule.ApplePreferencesText", QStringLiteral("Preferences..."));
}

QString AppleQuitText()
{
    return Platform::localizedText("CommonMenuModule.AppleQuitText", QStringLiteral("Quit"));
}

QString EditText()
{
    return Platform::localizedText("CommonMenuModule.EditText", QStringLiteral("Edit"));
}

QString EditCutText()
{
    return Platform::localizedText("CommonMenuModule.EditCutText", QStringLiteral("Cut"));
}

QString EditCopyText()
{
    return Platform::localizedText("CommonMenuModule.EditCopyText", QStringLiteral("Copy"));
}

QString EditPasteText()
{
    return Platform::localizedText("CommonMenuModule.EditPasteText", QStringLiteral("Paste"));
}

QString EditClearText()
{
    return Platform::localizedText("CommonMenuModule.EditClearText", QStringLiteral("Clear"));
}

QString EditSelectAllText()
{
    return Platform::localizedText("CommonMenuModule.EditSelectAllText", QStringLiteral("Select all"));
}

QString HelpText()
{
    return Platform::localizedText("CommonMenuModule.HelpText", QStringLiteral("Help"));
}

QString HelpWebsiteText()
{
    return Platform::localizedText("CommonMenuModule.HelpWebsiteText", QStringLiteral("Go to the website..."));
}

QString HelpContactText()
{
    return Platform::localizedText("CommonMenuModule.HelpContactText", QStringLiteral("Contact us..."));
}

QString HelpDocumentationText()
{
    return Platform::localizedText("CommonMenuModule.HelpDocumentationText", QStringLiteral("Read the documentation..."));
}

QString HelpTranslateText()
{
    return Platform::localizedText("CommonMenuModule.HelpTranslateText", QStringLiteral("Translate into another language..."));
}

} // namespace CommonMenuModule
