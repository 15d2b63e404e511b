#include "dialogs/checkforupdatecontainercontrol.h"

#include "dialogs/captionfont.h"
#include "platform/process/exception.h"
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
    checkCheckBox_ = new QCheckBox(this);
    checkCheckBox_->setObjectName(QStringLiteral("CheckCheckBox"));
    Dialogs::setCaptionFont(checkCheckBox_);
    checkCheckBox_->setText(CheckCheckBoxCaption());
    checkCheckBox_->setGeometry(0, 0, 500, 20);
    checkCheckBox_->setChecked(false);
    anchorToAllEdges(checkCheckBox_);

    QCheckBox *box = checkCheckBox_;
    Platform::runGuarded([this, box] { CheckCheckBox_Open(*box); });
    // Every change of the box's state, by click, Space or code, reaches the value, so the two
    // can never disagree.
    connect(box, &QCheckBox::toggled, this, [this, box] { Platform::runGuarded([this, box] { CheckCheckBox_Action(*box); }); });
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
    return Platform::localizedText("CheckForUpdateContainerControl.CheckCheckBoxCaption",
                                   QStringLiteral("Automatically check for update at launch."));
}
