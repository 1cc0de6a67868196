#pragma once
// Test oracle for pictures: ZXing-cpp over a QImage of any format.
#include "tests/support/QrDecode.h"

#include <QImage>

std::vector<DecodedQr> decodeImage(const QImage& image);
