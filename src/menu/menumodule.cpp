#include "menu/menumodule.h"

#include "platform/process/localisation.h"

// Each caption is looked up afresh: a catalogue installed later shows at the next reading.

namespace MenuModule {

QString FileText()
{
    //% "File"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.FileText"), QStringLiteral("File"));
}

QString FileOpenText()
{
    //% "Open movie..."
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.FileOpenText"), QStringLiteral("Open movie..."));
}

QString MovieMenuText()
{
    //% "Movie"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieMenuText"), QStringLiteral("Movie"));
}

QString MoviePlayText()
{
    //% "Play"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MoviePlayText"), QStringLiteral("Play"));
}

QString MovieStopText()
{
    //% "Stop"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieStopText"), QStringLiteral("Stop"));
}

QString MovieReverseText()
{
    //% "Reverse"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieReverseText"), QStringLiteral("Reverse"));
}

QString MovieBeginningText()
{
    //% "Go to beginning"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieBeginningText"), QStringLiteral("Go to beginning"));
}

QString MovieEndText()
{
    //% "Go to end"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieEndText"), QStringLiteral("Go to end"));
}

QString MovieIncreaseRateText()
{
    //% "Increase rate"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieIncreaseRateText"), QStringLiteral("Increase rate"));
}

QString MovieDecreaseRateText()
{
    //% "Decrease rate"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieDecreaseRateText"), QStringLiteral("Decrease rate"));
}

QString MovieResetRateText()
{
    //% "Reset rate"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieResetRateText"), QStringLiteral("Reset rate"));
}

QString MovieHideControllerText()
{
    //% "Hide controller"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieHideControllerText"),
                                   QStringLiteral("Hide controller"));
}

QString MovieShowControllerText()
{
    //% "Show controller"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.MovieShowControllerText"),
                                   QStringLiteral("Show controller"));
}

QString SizeText()
{
    //% "Size"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeText"), QStringLiteral("Size"));
}

QString SizeWindowText()
{
    //% "Display in a window"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeWindowText"), QStringLiteral("Display in a window"));
}

QString SizeFullScreenText()
{
    //% "Display full screen"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeFullScreenText"),
                                   QStringLiteral("Display full screen"));
}

QString SizeRestoreSizeText()
{
    //% "Restore original size"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeRestoreSizeText"),
                                   QStringLiteral("Restore original size"));
}

QString SizeEnlargeText()
{
    //% "Enlarge"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeEnlargeText"), QStringLiteral("Enlarge"));
}

QString SizeReduceText()
{
    //% "Reduce"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeReduceText"), QStringLiteral("Reduce"));
}

QString SizeIncreaseWidthText()
{
    //% "Increase width"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeIncreaseWidthText"), QStringLiteral("Increase width"));
}

QString SizeDecreaseWidthText()
{
    //% "Decrease width"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeDecreaseWidthText"), QStringLiteral("Decrease width"));
}

QString SizeIncreaseHeightText()
{
    //% "Increase height"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeIncreaseHeightText"),
                                   QStringLiteral("Increase height"));
}

QString SizeDecreaseHeightText()
{
    //% "Decrease height"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeDecreaseHeightText"),
                                   QStringLiteral("Decrease height"));
}

QString SizeRestoreProportionsText()
{
    //% "Restore proportions"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.SizeRestoreProportionsText"),
                                   QStringLiteral("Restore proportions"));
}

QString VolumeMenuText()
{
    //% "Volume"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.VolumeMenuText"), QStringLiteral("Volume"));
}

QString VolumeMaximumText()
{
    //% "Maximum"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.VolumeMaximumText"), QStringLiteral("Maximum"));
}

QString VolumeIncreaseText()
{
    //% "Increase"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.VolumeIncreaseText"), QStringLiteral("Increase"));
}

QString VolumeDecreaseText()
{
    //% "Decrease"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.VolumeDecreaseText"), QStringLiteral("Decrease"));
}

QString VolumeMuteText()
{
    //% "Mute"
    return Platform::localizedText(QT_TRID_NOOP("MenuModule.VolumeMuteText"), QStringLiteral("Mute"));
}

} // namespace MenuModule
