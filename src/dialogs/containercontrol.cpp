#include "dialogs/containercontrol.h"

#include <QResizeEvent>

namespace Dialogs {

ContainerControl::ContainerControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void ContainerControl::anchorToAllEdges(QWidget *child)
{
    const QRect g = child->geometry();
    anchors_.append({child, QMargins(g.left(), g.top(), QWidget::width() - g.x() - g.width(),
                                     QWidget::height() - g.y() - g.height())});
}

void ContainerControl::place(const QRect &geometry)
{
    setGeometry(geometry);
    followAnchors();
}

void ContainerControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followAnchors();
}

void ContainerControl::followAnchors()
{
    for (const Anchor &anchor : std::as_const(anchors_)) {
        if (anchor.child)
            anchor.child->setGeometry(rect().marginsRemoved(anchor.margins));
    }
}

} // namespace Dialogs
