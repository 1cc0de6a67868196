#include "brcode/Reader.h"
#include "qrcode/component/Drawing.h"
#include "config/ConfigFile.h"
