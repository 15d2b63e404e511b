#include "dialogs/checkforupdatecontainercontrol.h"

#include "platform/process/localisation.h"
#include "prefs/preferencesmodule.h"

#include <QCheckBox>

CheckForUpdateContainerControl::CheckForUpdateContainerControl(QWidget *parent) : ContainerControl(parent)
{
    Layout();
    CreateControls();
}

void CheckForUpdateContainerControl::Layout()
{
    setGeometry(0, 0, 500, 20);
}

void CheckForUpdateContainerControl::CreateControls()
{
    checkCheckBox_ = addFillingCheckBox(QStringLiteral("CheckCheckBox"), CheckCheckBoxCaption(),
                                        [this](QCheckBox &box) { CheckCheckBox_Open(box); },
                                        [this](QCheckBox &box) { CheckCheckBox_Action(box); });
}

void CheckForUpdateContainerControl::CheckCheckBox_Open(QCheckBox &box)
{
    box.setChecked(PreferencesModule::checkForUpdate_);
}

void CheckForUpdateContainerControl::CheckCheckBox_Action(QCheckBox &box)
{
    PreferencesModule::checkForUpdate_ = box.isChecked();
}

QString CheckForUpdateContainerControl::CheckCheckBoxCaption()
{
    //% "Automatically check for update at launch."
    return Platform::localizedText(QT_TRID_NOOP("CheckForUpdateContainerControl.CheckCheckBoxCaption"),
                                   QStringLiteral("Automatically check for update at launch."));
}
