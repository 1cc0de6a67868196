// The module matrix: function patterns, reserved areas and codeword placement.
#include "qrcode/engine/QREncoder.h"

#include <cstring>

using qrengine::COORD;
using qrengine::F0;
using qrengine::F1;

namespace {

// clang-format off
constexpr std::uint8_t finderpattern[QR_DIM_FINDER][QR_DIM_FINDER] = {
    {F1, F1, F1, F1, F1, F1, F1},
    {F1, F0, F0, F0, F0, F0, F1},
    {F1, F0, F1, F1, F1, F0, F1},
    {F1, F0, F1, F1, F1, F0, F1},
    {F1, F0, F1, F1, F1, F0, F1},
    {F1, F0, F0, F0, F0, F0, F1},
    {F1, F1, F1, F1, F1, F1, F1},
};

constexpr std::uint8_t alignpattern[QR_DIM_ALIGN][QR_DIM_ALIGN] = {
    {F1, F1, F1, F1, F1},
    {F1, F0, F0, F0, F1},
    {F1, F0, F1, F0, F1},
    {F1, F0, F0, F0, F1},
    {F1, F1, F1, F1, F1},
};
// clang-format on

// A table position; negative values count from the far edge.
int wrap(int p, int dim)
{
    // With dim 21, -8 becomes 13 and 8 stays 8.
    return (p + dim) % dim;
}

} // namespace

// The order of drawing matters: alignment centres are tested before the timing lines exist,
// because from version 7 on some centres lie on row or column 6 and would be skipped as already
// taken.
void QREncoder::qrFillFunctionPattern()
{
    const QR_VERTABLE& ver = vertable[symbolInput.version];
    const int dim = ver.dimension;
    std::memset(symbol, 0, sizeof symbol[0] * static_cast<std::size_t>(dim)); // the rows in use

    for (int i = 0; i < QR_DIM_FINDER; ++i)
        for (int j = 0; j < QR_DIM_FINDER; ++j) {
            symbol[i][j] = finderpattern[i][j];
            // The finder looks the same mirrored, so one table serves all three corners.
            symbol[i][dim - 1 - j] = finderpattern[i][j];
            symbol[dim - 1 - i][j] = finderpattern[i][j];
        }

    // Light separators around the finders, flagged as function modules so that no codeword bit
    // lands there.
    for (int i = 0; i <= 7; ++i) {
        symbol[i][7] = symbol[7][i] = QR_MM_FUNC;
        symbol[i][dim - 8] = symbol[7][dim - 1 - i] = QR_MM_FUNC;
        symbol[dim - 8][i] = symbol[dim - 1 - i][7] = QR_MM_FUNC;
    }

    // Only the centre is tested: that leaves out exactly the patterns inside finders.
    for (int a = 0; a < ver.aplnum; ++a)
        for (int b = 0; b < ver.aplnum; ++b) {
            const int r = ver.aploc[a];
            const int c = ver.aploc[b];
            if (symbol[r][c] & QR_MM_FUNC)
                continue;
            for (int i = 0; i < QR_DIM_ALIGN; ++i)
                std::memcpy(&symbol[r - 2 + i][c - 2], alignpattern[i], QR_DIM_ALIGN);
        }

    // Alignment patterns on these lines survive the redrawing, since they too are dark at even
    // positions and light at odd ones.
    for (int i = 7; i <= dim - 9; ++i) {
        const std::uint8_t timing = (i % 2 == 0) ? F1 : F0;
        symbol[i][QR_DIM_TIMING] = timing;
        symbol[QR_DIM_TIMING][i] = timing;
    }

    // Only reserved here and still light; qrFillFormatInfo darkens modules once the mask is known.
    // The flag keeps placement and masking off them.
    for (const auto& copy : fmtinfopos)
        for (const COORD& pos : copy)
            symbol[wrap(pos.ypos, dim)][wrap(pos.xpos, dim)] |= QR_MM_FUNC;
    symbol[wrap(fmtblackpos.ypos, dim)][wrap(fmtblackpos.xpos, dim)] |= QR_MM_FUNC;

    if (verinfo[symbolInput.version] != -1)
        for (const auto& copy : verinfopos)
            for (const COORD& pos : copy)
                symbol[wrap(pos.ypos, dim)][wrap(pos.xpos, dim)] |= QR_MM_FUNC;
}

void QREncoder::qrInitPosition()
{
    xpos = ypos = dimension() - 1;
    xdir = ydir = -1;
}

// Walks strips two columns wide from the right edge, right module before left, up one strip and
// down the next, passing over function modules. With dim 21 the first (row, column) stops are
// (20,20), (20,19), (19,20).
void QREncoder::qrNextPosition()
{
    const int dim = dimension();
    do {
        xpos += xdir;
        if (xdir > 0)
            ypos += ydir;
        xdir = -xdir;
        // Past an edge the row steps back, the direction turns and the strip moves two columns
        // left: row -1 in column 20 becomes row 0 in column 18. Column 6 holds the vertical timing
        // line, so the strips after it pair 5-4, 3-2 and 1-0.
        if (ypos < 0 || ypos >= dim) {
            ypos -= ydir;
            ydir = -ydir;
            xpos -= 2;
            if (xpos == QR_DIM_TIMING)
                xpos = QR_DIM_TIMING - 1;
        }
        // Has to come before the loop test, which would otherwise read column -1.
        if (xpos < 0)
            return; // past the last pair: the path is over
    } while (symbol[ypos][xpos] & QR_MM_FUNC);
}

// Runs on a matrix that holds the function patterns of the version and nothing else.
void QREncoder::qrBuildLayout()
{
    const int n = dimension();
    // Remainder modules get no path entry: their data bit stays 0, but they count as free and are
    // masked like the rest.
    const int bits = 8 * vertable[symbolInput.version].totalwords;
    qrInitPosition();
    for (int k = 0; k < bits; ++k) {
        placementPath[k] = static_cast<std::uint16_t>(ypos * QR_DIM_MAX + xpos);
        qrNextPosition();
    }

    const QRBitLine inside = QRBitLine::firstBits(n);
    for (int i = 0; i < n; ++i) {
        funcdarkrows[i] = funcdarkcols[i] = QRBitLine{};
        freerows[i] = freecols[i] = inside;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (!isFunc(i, j))
                continue;
            freerows[i].reset(j);
            freecols[j].reset(i);
            // Format and version modules are still light at this point, so these lines hold for
            // every level and mask.
            if (isBlack(i, j)) {
                funcdarkrows[i].set(j);
                funcdarkcols[j].set(i);
            }
        }
    layoutVersion = symbolInput.version;
}

void QREncoder::qrFillCodeWord()
{
    // layoutVersion starts at 0, which is no accepted version, so the first symbol builds its
    // layout.
    if (layoutVersion != symbolInput.version)
        qrBuildLayout();
    std::uint8_t* modules = &symbol[0][0];
    const std::uint16_t* path = placementPath;
    // Highest bit first: codeword 0x80 marks only path[0]. This sets data flags alone;
    // qrSetMaskPattern derives the colours from them.
    for (int w = 0; w < vertable[symbolInput.version].totalwords; ++w, path += 8)
        for (int b = 0; b < 8; ++b) // no branch: the bits are as good as random
            modules[path[b]] |= static_cast<std::uint8_t>(((codeword[w] >> (7 - b)) & 1) * QR_MM_DATA);
}
