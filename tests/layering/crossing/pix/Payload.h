#include <langinfo.h>
#include "app/TFormMain.h"
