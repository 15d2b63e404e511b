#include "dialogs/resetpreferencescontainercontrol.h"

#include "dialogs/captionfont.h"
#include "platform/process/exception.h"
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
    resetCheckBox_ = new QCheckBox(this);
    resetCheckBox_->setObjectName(QStringLiteral("ResetCheckBox"));
    Dialogs::setCaptionFont(resetCheckBox_);
    resetCheckBox_->setText(ResetCheckBoxCaption());
    resetCheckBox_->setGeometry(0, 0, 400, 20);
    resetCheckBox_->setChecked(false);
    anchorToAllEdges(resetCheckBox_);

    QCheckBox *box = resetCheckBox_;
    // Every change of the box's state, by click, Space or code, reaches the value, so the two
    // can never disagree.
    connect(box, &QCheckBox::toggled, this, [this, box] { Platform::runGuarded([this, box] { ResetCheckBox_Action(*box); }); });
    Platform::runGuarded([this, box] { ResetCheckBox_Open(*box); });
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
    return Platform::localizedText("ResetPreferencesContainerControl.ResetCheckBoxCaption",
                                   QStringLiteral("Reset the preferences at next launch."));
}
