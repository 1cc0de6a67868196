#pragma once
// Test oracle: reads QR symbols back with ZXing-cpp, a decoder independent of ours.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DecodedQr {
    std::string bytes;        // raw content bytes, no character-set conversion
    std::string ecLevel;      // "L", "M", "Q" or "H"
    int sequenceIndex = -1;   // structured append position (0-based), -1 outside a series
    int sequenceSize = -1;    // structured append count, -1 outside a series
    std::string sequenceId;   // structured append parity as ZXing reports it
};

// Decodes every QR symbol found in an 8-bit grey picture (0 black, 255 white);
// rowStride 0 means rows are packed.
std::vector<DecodedQr> decodeGray(const std::uint8_t* pixels, int width, int height, int rowStride = 0);

// Draws a module matrix (isDark(row, column)) with a 4-module quiet zone at
// `scale` pixels per module and decodes it.
std::vector<DecodedQr> decodeModules(int dimension, const std::function<bool(int row, int column)>& isDark,
                                     int scale = 2);
