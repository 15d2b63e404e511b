// A platform file that reaches up into the menu room: the rooms' check must refuse it.
#include "menu/menu.h"
#include "platform/process/claim.h"
