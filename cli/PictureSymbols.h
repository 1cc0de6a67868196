#pragma once

#include <string>
#include <vector>

class QString;

// What a picture file holds: the text of each QR symbol, structured-append series
// joined into one text, or why none could be read.
struct PictureTexts {
    std::vector<std::string> texts;      // in the order their first symbol was found
    std::vector<std::string> problems;   // Portuguese, one per picture or series fault
};

// Reads every QR symbol in the picture file (any format Qt reads), at any rotation and scale.
PictureTexts readPictureTexts(const QString& path);
