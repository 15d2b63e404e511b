// A room using one below it: allowed.
#include "menu/menu.h"
#include "platform/process/claim.h"
