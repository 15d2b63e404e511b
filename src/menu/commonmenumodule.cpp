#include "menu/commonmenumodule.h"

#include "platform/process/localisation.h"

// Each caption is looked up afresh: a catalogue installed later shows at the next reading.

namespace CommonMenuModule {

QString AppleAboutText()
{
    //% "About..."
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.AppleAboutText"), QStringLiteral("About..."));
}

QString ApplePreferencesText()
{
    //% "Preferences..."
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.ApplePreferencesText"),
                                   QStringLiteral("Preferences..."));
}

QString AppleQuitText()
{
    //% "Quit"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.AppleQuitText"), QStringLiteral("Quit"));
}

QString EditText()
{
    //% "Edit"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.EditText"), QStringLiteral("Edit"));
}

QString EditCutText()
{
    //% "Cut"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.EditCutText"), QStringLiteral("Cut"));
}

QString EditCopyText()
{
    //% "Copy"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.EditCopyText"), QStringLiteral("Copy"));
}

QString EditPasteText()
{
    //% "Paste"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.EditPasteText"), QStringLiteral("Paste"));
}

QString EditClearText()
{
    //% "Clear"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.EditClearText"), QStringLiteral("Clear"));
}

QString EditSelectAllText()
{
    //% "Select all"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.EditSelectAllText"), QStringLiteral("Select all"));
}

QString HelpText()
{
    //% "Help"
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.HelpText"), QStringLiteral("Help"));
}

QString HelpWebsiteText()
{
    //% "Go to the website..."
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.HelpWebsiteText"),
                                   QStringLiteral("Go to the website..."));
}

QString HelpContactText()
{
    //% "Contact us..."
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.HelpContactText"), QStringLiteral("Contact us..."));
}

QString HelpDocumentationText()
{
    //% "Read the documentation..."
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.HelpDocumentationText"),
                                   QStringLiteral("Read the documentation..."));
}

QString HelpTranslateText()
{
    //% "Translate into another language..."
    return Platform::localizedText(QT_TRID_NOOP("CommonMenuModule.HelpTranslateText"),
                                   QStringLiteral("Translate into another language..."));
}

} // namespace CommonMenuModule
