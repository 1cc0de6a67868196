#include "platform/RegionalNumbers.h"
#include "app/TFormMain.h"
