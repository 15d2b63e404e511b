#include "platform/process/instancelog.h"

Q_LOGGING_CATEGORY(lcInstance, "reelview.instance")
