#include "menu/menumodule.h"

#include "platform/process/localisation.h"

// Each caption is looked up afresh: a catalogue installed later shows at the next reading.

namespace MenuModule {

QString FileText()
{
    return Platform::localizedText("MenuModule.FileText", QStringLiteral("File"));
}

QString FileOpenText()
{
    return Platform::localizedText("MenuModule.FileOpenText", QStringLiteral("Open movie..."));
}

QString MovieMenuText()
{
    return Platform::localizedText("MenuModule.MovieMenuText", QStringLiteral("Movie"));
}

QString MoviePlayText()
{
    return Platform::localizedText("MenuModule.MoviePlayText", QStringLiteral("Play"));
}

QString MovieStopText()
{
    return Platform::localizedText("MenuModule.MovieStopText", QStringLiteral("Stop"));
}

QString MovieReverseText()
{
    return Platform::localizedText("MenuModule.MovieReverseText", QStringLiteral("Reverse"));
}

QString MovieBeginningText()
{
    return Platform::localizedText("MenuModule.MovieBeginningText", QStringLiteral("Go to beginning"));
}

QString MovieEndText()
{
    return Platform::localizedText("MenuModule.MovieEndText", QStringLiteral("Go to end"));
}

QString MovieIncreaseRateText()
{
    return Platform::localizedText("MenuModule.MovieIncreaseRateText", QStringLiteral("Increase rate"));
}

QString MovieDecreaseRateText()
{
    return Platform::localizedText("MenuModule.MovieDecreaseRateText", QStringLiteral("Decrease rate"));
}

QString MovieResetRateText()
{
    return Platform::localizedText("MenuModule.MovieResetRateText", QStringLiteral("Reset rate"));
}

QString MovieHideControllerText()
{
    return Platform::localizedText("MenuModule.MovieHideControllerText", QStringLiteral("Hide controller"));
}

QString MovieShowControllerText()
{
    return Platform::localizedText("MenuModule.MovieShowControllerText", QStringLiteral("Show controller"));
}

QString SizeText()
{
    return Platform::localizedText("MenuModule.SizeText", QStringLiteral("Size"));
}

QString SizeWindowText()
{
    return Platform::localizedText("MenuModule.SizeWindowText", QStringLiteral("Display in a window"));
}

QString SizeFullScreenText()
{
    return Platform::localizedText("MenuModule.SizeFullScreenText", QStringLiteral("Display full screen"));
}

QString SizeRestoreSizeText()
{
    return Platform::localizedText("MenuModule.SizeRestoreSizeText", QStringLiteral("Restore original size"));
}

QString SizeEnlargeText()
{
    return Platform::localizedText("MenuModule.SizeEnlargeText", QStringLiteral("Enlarge"));
}

QString SizeReduceText()
{
    return Platform::localizedText("MenuModule.SizeReduceText", QStringLiteral("Reduce"));
}

QString SizeIncreaseWidthText()
{
    return Platform::localizedText("MenuModule.SizeIncreaseWidthText", QStringLiteral("Increase width"));
}

QString SizeDecreaseWidthText()
{
    return Platform::localizedText("MenuModule.SizeDecreaseWidthText", QStringLiteral("Decrease width"));
}

QString SizeIncreaseHeightText()
{
    return Platform::localizedText("MenuModule.SizeIncreaseHeightText", QStringLiteral("Increase height"));
}

QString SizeDecreaseHeightText()
{
    return Platform::localizedText("MenuModule.SizeDecreaseHeightText", QStringLiteral("Decrease height"));
}

QString SizeRestoreProportionsText()
{
    return Platform::localizedText("MenuModule.SizeRestoreProportionsText", QStringLiteral("Restore proportions"));
}

QString VolumeMenuText()
{
    return Platform::localizedText("MenuModule.VolumeMenuText", QStringLiteral("Volume"));
}

QString VolumeMaximumText()
{
    return Platform::localizedText("MenuModule.VolumeMaximumText", QStringLiteral("Maximum"));
}

QString VolumeIncreaseText()
{
    return Platform::localizedText("MenuModule.VolumeIncreaseText", QStringLiteral("Increase"));
}

QString VolumeDecreaseText()
{
    return Platform::localizedText("MenuModule.VolumeDecreaseText", QStringLiteral("Decrease"));
}

QString VolumeMuteText()
{
    return Platform::localizedText("MenuModule.VolumeMuteText", QStringLiteral("Mute"));
}

} // namespace MenuModule
