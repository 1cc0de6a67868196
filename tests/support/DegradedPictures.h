#pragma once
// Photographs of a QR symbol in hard conditions, made from its module matrix: what a
// phone sees of a faded print, a grey-on-white sticker, a dark label or a screen in
// dark mode.
#include <QImage>

#include <string_view>

enum class PictureCondition {
    LowContrast,       // dark and light modules both mid grey, 40 % to 65 %
    LightGreyOnWhite,  // light grey modules on white paper
    BlackOnDarkGrey,   // black modules on a dark grey label
    Inverted,          // light modules on a black background
};

std::string_view conditionName(PictureCondition condition);

// modules: one pixel per module, black for dark, without a quiet zone. variant picks the
// module size, margin, rotation, grey levels, noise and file-like blur, the same for the
// same number on every run.
QImage degradedPicture(const QImage& modules, PictureCondition condition, int variant);
