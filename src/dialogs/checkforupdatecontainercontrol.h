#pragma once

#include "dialogs/containercontrol.h"

#include <QString>

class QCheckBox;

// The panel whose one check box edits checkForUpdate_: whether Reelview asks the update server
// at the next launch. Its check box fills the panel.
class CheckForUpdateContainerControl : public Dialogs::ContainerControl {
    Q_OBJECT
public:
    explicit CheckForUpdateContainerControl(QWidget *parent = nullptr);

    QCheckBox *CheckCheckBox() const { return checkCheckBox_; }

    // Open shows the value as it stands; Action writes the box's state the moment it changes.
    void CheckCheckBox_Open(QCheckBox &box);
    void CheckCheckBox_Action(QCheckBox &box);

private:
    void Layout();
    void CreateControls();
    static QString CheckCheckBoxCaption();

    QCheckBox *checkCheckBox_ = nullptr;
};
