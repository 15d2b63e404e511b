#pragma once

#include "dialogs/containercontrol.h"

#include <QString>

class QCheckBox;

// The panel whose one check box edits resetPreferences_: when set at quit, the preference file
// is deleted instead of written, so the next launch starts from the defaults. Its check box
// fills the panel.
class ResetPreferencesContainerControl : public Dialogs::ContainerControl {
    Q_OBJECT
public:
    explicit ResetPreferencesContainerControl(QWidget *parent = nullptr);

    QCheckBox *ResetCheckBox() const { return resetCheckBox_; }

    // Action writes the box's state the moment it changes; Open shows the value as it stands.
    void ResetCheckBox_Action(QCheckBox &box);
    void ResetCheckBox_Open(QCheckBox &box);

private:
    void Layout();
    void CreateControls();
    static QString ResetCheckBoxCaption();

    QCheckBox *resetCheckBox_ = nullptr;
};
