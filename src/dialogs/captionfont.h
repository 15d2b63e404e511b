#pragma once

class QWidget;

namespace Dialogs {

// The captions' text size, 12 in the design's unit. That unit was the 72-dpi point, one pixel
// each, and the windows' geometry is in pixels too; so the size is set in (device-independent)
// pixels, never in points. Qt scales pixels and geometry alike by the screen's scale factor, so
// a caption keeps its room on a 96-dpi screen and on a high-DPI one; a point size would also
// follow the font DPI and outgrow the fixed controls wherever that differs from 96.
inline constexpr int captionPixelSize = 12;

// Gives control the desktop's default font family at the caption size, plain (not bold, italic
// or underlined).
void setCaptionFont(QWidget *control);

} // namespace Dialogs
