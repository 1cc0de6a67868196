#pragma once

#include "qrcode/reader/SymbolTexts.h"

class QString;

// Reads every QR symbol in the picture file (any format Qt reads), at any rotation and scale.
PictureTexts readPictureTexts(const QString& path);
