#include "dialogs/captionfont.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace Dialogs {

void setCaptionFont(QWidget *control)
{
    // The application font is the desktop's default ("System"); only its size is ours.
    QFont font = QApplication::font(control);
    font.setPixelSize(captionPixelSize);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    control->setFont(font);
}

} // namespace Dialogs
