#pragma once

#include <QString>

// Captions of the File, Movie, Size and Volume menus, both captions of the two items that switch
// included, each a localisable text keyed "MenuModule.<name>" with its English default.
namespace MenuModule {

QString FileText();
QString FileOpenText();
QString MovieMenuText();
QString MoviePlayText();
QString MovieStopText();
QString MovieReverseText();
QString MovieBeginningText();
QString MovieEndText();
QString MovieIncreaseRateText();
QString MovieDecreaseRateText();
QString MovieResetRateText();
QString MovieHideControllerText();
QString MovieShowControllerText();
QString SizeText();
QString SizeWindowText();
QString SizeFullScreenText();
QString SizeRestoreSizeText();
QString SizeEnlargeText();
QString SizeReduceText();
QString SizeIncreaseWidthText();
QString SizeDecreaseWidthText();
QString SizeIncreaseHeightText();
QString SizeDecreaseHeightText();
QString SizeRestoreProportionsText();
QString VolumeMenuText();
QString VolumeMaximumText();
QString VolumeIncreaseText();
QString VolumeDecreaseText();
QString VolumeMuteText();

} // namespace MenuModule
