#include "qrcode/engine/Encoder.h"
#include <vector>
#include <QString>
