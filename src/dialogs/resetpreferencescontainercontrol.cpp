#include "dialogs/resetpreferencescontainercontrol.h"

#include "platform/process/localisation.h"
#include "prefs/preferencesmodule.h"

#include <QCheckBox>

ResetPreferencesContainerControl::ResetPreferencesContainerControl(QWidget *parent) : ContainerControl(parent)
{
    Layout();
    CreateControls();
}

void ResetPreferencesContainerControl::Layout()
{
    setGeometry(0, 0, 400, 20);
}

void ResetPreferencesContainerControl::CreateControls()
{
    resetCheckBox_ = addFillingCheckBox(QStringLiteral("ResetCheckBox"), ResetCheckBoxCaption(),
                                        [this](QCheckBox &box) { ResetCheckBox_Open(box); },
                                        [this](QCheckBox &box) { ResetCheckBox_Action(box); });
}

void ResetPreferencesContainerControl::ResetCheckBox_Action(QCheckBox &box)
{
    PreferencesModule::resetPreferences_ = box.isChecked();
}

void ResetPreferencesContainerControl::ResetCheckBox_Open(QCheckBox &box)
{
    box.setChecked(PreferencesModule::resetPreferences_);
}

QString ResetPreferencesContainerControl::ResetCheckBoxCaption()
{
    //% "Reset the preferences at next launch."
    return Platform::localizedText(QT_TRID_NOOP("ResetPreferencesContainerControl.ResetCheckBoxCaption"),
                                   QStringLiteral("Reset the preferences at next launch."));
}
