#pragma once

#include <ZXing/ImageView.h>

#include <string>
#include <vector>

// What a picture holds: the text of each QR symbol, structured-append series joined
// into one text, or why none could be read.
struct PictureTexts {
    std::vector<std::string> texts;      // in the order their first symbol was found
    std::vector<std::string> problems;   // Portuguese, one per picture or series fault
};

// Reads every QR symbol in picture (8-bit grey), at any rotation and scale, trying a
// global threshold and the inverted picture when the usual reading finds nothing.
// Qt-free: the page's WebAssembly module reads its pictures with it too.
PictureTexts readSymbolTexts(const ZXing::ImageView& picture);
