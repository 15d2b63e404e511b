#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;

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

    // A check box in the captions' font that fills the panel as it stands and keeps filling it.
    // open shows the value as it stands; from then on every change of the box's state, by click,
    // Space or code, runs action, so the box and the value it edits never disagree.
    QCheckBox *addFillingCheckBox(const QString &objectName, const QString &caption,
                                  const std::function<void(QCheckBox &)> &open,
                                  const std::function<void(QCheckBox &)> &action);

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
