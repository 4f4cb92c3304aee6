#include "menu/panels/com_panels.h"
