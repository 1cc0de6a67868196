/*
 * Draws a module matrix enlarged in two greys, turns it, blurs some variants and adds noise. Every
 * choice comes from one generator seeded by variant and condition, which is what makes a picture
 * repeatable. The order of the draws is therefore part of the result: adding, removing or moving
 * one changes the values drawn after it.
 */
#include "tests/support/DegradedPictures.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <random>

namespace {

struct Levels {
    int dark;   // grey of a dark module, 0..255
    int light;  // grey of a light module and of the paper around the symbol
};

// Each condition's grey levels, drawn from its range by the variant's generator.
Levels levelsFor(PictureCondition condition, std::minstd_rand& random)
{
    // Both ends are included: within(102, 112) adds a remainder of 0 to 10.
    const auto within = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    switch (condition) {
    // Braces evaluate from left to right, so the dark level is always drawn before the light one.
    case PictureCondition::LowContrast: return {within(102, 112), within(156, 166)};
    case PictureCondition::LightGreyOnWhite: return {within(166, 204), within(248, 255)};
    case PictureCondition::BlackOnDarkGrey: return {within(0, 16), within(64, 90)};
    case PictureCondition::Inverted: return {within(232, 255), within(0, 24)};
    }
    return {0, 255};
}

QColor grey(int level)
{
    return QColor(level, level, level);
}

} // namespace

std::string_view conditionName(PictureCondition condition)
{
    switch (condition) {
    case PictureCondition::LowContrast: return "low contrast";
    case PictureCondition::LightGreyOnWhite: return "light grey on white";
    case PictureCondition::BlackOnDarkGrey: return "black on dark grey";
    case PictureCondition::Inverted: return "inverted";
    }
    return "";
}

QImage degradedPicture(const QImage& modules, PictureCondition condition, int variant)
{
    // Multiplying by four leaves room for the four conditions, so no two pairs share a seed:
    // variant 2 inverted gives 1 + 8 + 3 = 12. A fifth condition would need a larger factor.
    std::minstd_rand random(static_cast<std::uint_fast32_t>(1 + variant * 4 + static_cast<int>(condition)));
    const Levels levels = levelsFor(condition, random);
    const int moduleSize = 3 + static_cast<int>(random() % 5);
    const int margin = 1 + static_cast<int>(random() % 4);
    // Every third variant stays upright and draws nothing here; the others turn by -20 to 20
    // degrees.
    const int angle = variant % 3 == 0 ? 0 : static_cast<int>(random() % 41) - 20;
    const bool soft = variant % 2 == 1;

    // A symbol of 21 modules with margin 4 and module size 3 gives (21 + 8) * 3 = 87 pixels.
    const int side = (modules.width() + 2 * margin) * moduleSize;
    QImage flat(side, side, QImage::Format_RGB32);
    flat.fill(grey(levels.light));
    {
        // The block ends the painter before the image is read.
        QPainter painter(&flat);
        for (int y = 0; y < modules.height(); ++y)
            for (int x = 0; x < modules.width(); ++x)
                if (qGray(modules.pixel(x, y)) < 128)
                    painter.fillRect((margin + x) * moduleSize, (margin + y) * moduleSize, moduleSize, moduleSize,
                                     grey(levels.dark));
    }

    // Turned about its centre on paper of the same grey, so the corners show no other colour.
    const QImage turned = flat.convertToFormat(QImage::Format_ARGB32).transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
    // Turning enlarges the bounding box and leaves its corners transparent; painting over the
    // light grey fills them.
    QImage picture(turned.size(), QImage::Format_RGB32);
    picture.fill(grey(levels.light));
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, turned);
    }
    // Out of focus: down and up again, smoothly.
    if (soft)
        picture = picture.scaled(picture.size() * 0.7, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Sensor noise of a few grey levels.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Adds -6 to 6. The clamp keeps 255 + 6 from wrapping round to a dark value.
            const int level = std::clamp(qGray(line[x]) + static_cast<int>(random() % 13) - 6, 0, 255);
            line[x] = qRgb(level, level, level);
        }
    }
    return picture;
}
