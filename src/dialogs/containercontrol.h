#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace Dialogs {

// An embeddable panel: a plain child widget of the window that places it. The panel itself takes
// neither focus nor the Tab key and paints no background of its own; its controls do both.
class ContainerControl : public QWidget {
    Q_OBJECT
public:
    explicit ContainerControl(QWidget *parent = nullptr);

    // Gives the panel its place and size on its window; the anchored children follow at once,
    // also while the window is still hidden (Qt delivers a hidden widget's resize only later).
    void place(const QRect &geometry);

protected:
    // From now on child keeps its present distance to all four edges of the panel, so a child
    // that fills the panel keeps filling it whatever size the panel is given.
    void anchorToAllEdges(QWidget *child);

    void resizeEvent(QResizeEvent *event) override;

private:
    void followAnchors();

    struct Anchor {
        QPointer<QWidget> child;
        QMargins margins;
    };
    QList<Anchor> anchors_;
};

} // namespace Dialogs
