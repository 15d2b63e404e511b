#include "dialogs/containercontrol.h"

#include "dialogs/captionfont.h"
#include "dialogs/dialogslog.h"
#include "platform/process/exception.h"

#include <QCheckBox>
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

QCheckBox *ContainerControl::addFillingCheckBox(const QString &objectName, const QString &caption,
                                                const std::function<void(QCheckBox &)> &open,
                                                const std::function<void(QCheckBox &)> &action)
{
    auto *box = new QCheckBox(this);
    box->setObjectName(objectName);
    setCaptionFont(box);
    box->setText(caption);
    box->setGeometry(rect());
    box->setChecked(false);
    anchorToAllEdges(box);
    Platform::runGuarded([open, box] { open(*box); });
    connect(box, &QCheckBox::toggled, this, [action, box] {
        // A debug line for whoever must know the value changed (an end-to-end script) before
        // ending Reelview.
        qCDebug(lcDialogs) << box->objectName() << "checked:" << box->isChecked();
        Platform::runGuarded([action, box] { action(*box); });
    });
    return box;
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
