#pragma once
// QR Code model 2 encoder (ISO/IEC 18004), versions 1 to 40, levels L/M/Q/H.
// Qt-free. One object holds every work area as a fixed array, so encoding a
// symbol allocates nothing. Callers set the symbol's inputs and source, run
// qrEncodeSymbol() and read the matrix; the steps and work areas stay private
// (tests reach them through one accessor class).
#include <array>
#include <cstdint>

#include "qrcode/engine/QRBitLine.h"

// Modes (also the character classes EN..EK of the data analysis).
inline constexpr int QR_EM_NUMERIC = 0;
inline constexpr int QR_EM_ALNUM = 1;
inline constexpr int QR_EM_8BIT = 2;
inline constexpr int QR_EM_KANJI = 3;
inline constexpr int QR_EM_MAX = 4;

// Error-correction levels.
inline constexpr int QR_ECL_L = 0;
inline constexpr int QR_ECL_M = 1;
inline constexpr int QR_ECL_Q = 2;
inline constexpr int QR_ECL_H = 3;
inline constexpr int QR_ECL_MAX = 4;

// Module flags of `symbol`.
inline constexpr std::uint8_t QR_MM_DATA = 1;
inline constexpr std::uint8_t QR_MM_BLACK = 2;
inline constexpr std::uint8_t QR_MM_FUNC = 4;

inline constexpr int QR_DIM_SEP = 4;
inline constexpr int QR_DIM_FINDER = 7;
inline constexpr int QR_DIM_ALIGN = 5;
inline constexpr int QR_DIM_TIMING = 6;
inline constexpr int QR_VER_MAX = 40;
inline constexpr int QR_DIM_MAX = 177;
inline constexpr int QR_SRC_MAX = 7089;
inline constexpr int QR_DWD_MAX = 2956;
inline constexpr int QR_ECW_MAX = 2430;
inline constexpr int QR_CWD_MAX = 3706;
inline constexpr int QR_RSW_MAX = 68;
// Error-correction codewords of one block: at most 30, rounded up to whole 64-bit words.
inline constexpr int QR_ECB_MAX = 32;
inline constexpr int QR_RSB_MAX = 2;
inline constexpr int QR_MPT_MAX = 8;
inline constexpr int QR_APL_MAX = 7;
inline constexpr int QR_FIN_MAX = 15;
inline constexpr int QR_VIN_MAX = 18;
inline constexpr int QR_CNN_MAX = 16;
inline constexpr int QR_PLS_MAX = 1024;
inline constexpr std::uint8_t PADWORD1 = 0xEC;
inline constexpr std::uint8_t PADWORD2 = 0x11;

// Short names the engine's own tables and steps use.
namespace qrengine {
inline constexpr std::uint8_t F0 = QR_MM_FUNC;               // light function module
inline constexpr std::uint8_t F1 = QR_MM_FUNC | QR_MM_BLACK; // dark function module
inline constexpr int NAV = 0;                                // absent table entry

// Character classes of the data analysis; each equals the mode that encodes it.
inline constexpr std::int8_t EN = QR_EM_NUMERIC;
inline constexpr std::int8_t EA = QR_EM_ALNUM;
inline constexpr std::int8_t E8 = QR_EM_8BIT;
inline constexpr std::int8_t EK = QR_EM_KANJI;

// A module position; negative values count from the far edge.
struct COORD {
    std::int32_t ypos;
    std::int32_t xpos;
};
} // namespace qrengine

// One kind of Reed-Solomon block within a level.
struct QR_RSBLOCK {
    std::int32_t rsbnum;     // blocks of this kind
    std::int32_t totalwords; // codewords per block (c)
    std::int32_t datawords;  // data codewords per block (k)
    std::int32_t ecnum;      // correctable codeword errors (r); informative only
};

// One error-correction level of one version.
struct QR_ECLEVEL {
    std::int32_t datawords;
    std::int32_t capacity[QR_EM_MAX]; // characters one segment of each mode can carry
    std::int32_t nrsb;                // 1 or 2 block kinds
    QR_RSBLOCK rsb[QR_RSB_MAX];
};

// One version.
struct QR_VERTABLE {
    std::int32_t version;
    std::int32_t dimension;
    std::int32_t totalwords;
    std::int32_t remainedbits;
    std::int32_t nlen[QR_EM_MAX]; // character count indicator bits by mode
    QR_ECLEVEL ecl[QR_ECL_MAX];
    std::int32_t aplnum;
    std::int32_t aploc[QR_APL_MAX];
};

// How the data of one code is spread over symbols.
enum TQRMode : std::uint8_t { qrSingle = 0, qrConnect = 1, qrPlus = 2 };

// What one symbol is encoded with, besides its bytes.
struct QRSymbolInput {
    std::int32_t version = 1;  // 1..QR_VER_MAX
    std::int32_t level = QR_ECL_L;
    std::int32_t mode = -1;    // fixed mode 0..QR_EM_MAX-1, or -1 for automatic segmentation
    std::int32_t mask = -1;    // fixed mask 0..QR_MPT_MAX-1, or -1 for the best by penalty
    // Structured append: qrConnect writes a header of symbol number of count with parity.
    TQRMode series = qrSingle;
    std::int32_t count = 1;    // 1..QR_PLS_MAX
    std::int32_t parity = 0;   // 0..255, of the whole data
    std::int32_t number = 1;   // 1..QR_PLS_MAX, the symbol's place in the series
};

// Why data does not make a symbol.
enum class QRFit : std::uint8_t {
    Fits,
    TooLong,      // more bits than the version and level hold
    ModeRefuses,  // the fixed mode cannot carry some byte
    BadInput,     // an input outside its range
};

class QREncoder {
public:
    QREncoder();

    // --- Inputs ---------------------------------------------------------------------
    const QRSymbolInput& input() const { return symbolInput; }
    // False, and nothing changes, when a value is outside the range given above.
    bool setInput(const QRSymbolInput& value);
    // A fixed mode or mask is also the one in force until an encoding picks another.
    bool setEmode(int emode);
    bool setMasktype(int masktype);

    // Copies len bytes into the source; false when len is outside 0..QR_SRC_MAX.
    bool setSource(const std::uint8_t* data, int len);

    // --- Version table --------------------------------------------------------------
    int GetVersion(int len) const; // smallest version whose capacity reaches len, else 40
    int GetCapacity() const;
    int dimension() const { return vertable[symbolInput.version].dimension; }

    // --- Encoding -------------------------------------------------------------------
    // Runs the whole chain for one symbol on the source: data codewords by the mode,
    // error correction, function patterns, placement, mask, format information.
    // False when the data does not fit or the fixed mode cannot carry it.
    bool qrEncodeSymbol();

    // Whether len bytes at data make a symbol with the given input, and why not.
    // Uses the source and data-codeword work areas; inputs, the mode and mask in
    // force and the matrix of the last symbol stay as they were.
    QRFit fits(const std::uint8_t* data, int len, const QRSymbolInput& with);

    // The strongest error correction that costs no larger symbol: the highest level at
    // with.version that holds len bytes at data with with's mode, or -1 when not even L
    // does. Like fits, leaves inputs, mode, mask and the last matrix as they were.
    int strongestLevel(const std::uint8_t* data, int len, QRSymbolInput with);

    // --- Results --------------------------------------------------------------------
    int usedMasktype() const { return FMasktypeR; } // mask in force
    bool isBlack(int i, int j) const { return symbol[i][j] & QR_MM_BLACK; }
    bool isData(int i, int j) const { return symbol[i][j] & QR_MM_DATA; }
    bool isFunc(int i, int j) const { return symbol[i][j] & QR_MM_FUNC; }

    static const std::array<bool, 256> Kanji2Data; // valid Shift JIS second bytes

private:
    friend class EngineTestAccess;

    // --- Version table --------------------------------------------------------------
    void initvertable();

    // --- Data analysis and data codewords -------------------------------------------
    static std::int8_t CharClassOf(const std::uint8_t* src, int len);
    int qrGetEncodedLength(int mode, int len) const;
    int qrGetSourceRegion(const std::uint8_t* src, int len, int& mode) const;
    void qrInitDataWord();
    void qrAddDataBits(int n, std::uint32_t w);
    int qrRemainedDataBits() const;
    void qrTerminateDataWord();
    bool qrWriteSegment(int mode, const std::uint8_t* src, int len);
    bool qrEncodeDataWordA();
    bool qrEncodeDataWordM();

    // --- Reed-Solomon and interleaving ----------------------------------------------
    void qrMakeGeneratorProducts(int e);
    void qrComputeECWord();
    void qrMakeCodeWord();

    // --- Module matrix ----------------------------------------------------------------
    void qrFillFunctionPattern();
    void qrInitPosition();
    void qrNextPosition();
    void qrFillCodeWord();
    void qrBuildLayout();

    // --- Masking, penalty, format and version information ---------------------------
    void qrSetMaskPattern(int mask);
    int qrEvaluateMaskPattern();
    void qrSelectMaskPattern(); // after qrFillCodeWord, whose version layout it reads
    void qrFillFormatInfo();
    void qrPackMatrix();
    int qrMaskPenalty(int mask);

    // --- Constant tables --------------------------------------------------------------
    static const std::array<std::int8_t, 256> charclass; // EN, EA, E8 or EK by byte
    static const std::array<std::int8_t, 128> alnumtable; // alphanumeric value or -1
    static const std::array<std::uint8_t, 256> exp2fac; // antilogarithms of GF(2^8)
    static const std::array<std::uint8_t, 256> fac2exp; // logarithms of GF(2^8)
    static const std::array<std::array<std::uint8_t, QR_RSW_MAX>, QR_RSW_MAX + 1> gftable; // generators as exponents
    static const std::int32_t verinfo[QR_VER_MAX + 1];
    static const qrengine::COORD fmtinfopos[2][QR_FIN_MAX];
    static const qrengine::COORD fmtblackpos;
    static const qrengine::COORD verinfopos[2][QR_VIN_MAX];

    // --- State ------------------------------------------------------------------------
    QRSymbolInput symbolInput;
    std::int32_t FEmodeR = -1;    // mode last used; sizes GetVersion/GetCapacity
    std::int32_t FMasktypeR = -1; // mask in force

    // --- Work areas -----------------------------------------------------------------
    QR_VERTABLE vertable[QR_VER_MAX + 1];
    std::uint8_t source[QR_SRC_MAX];
    std::uint8_t dataword[QR_DWD_MAX];
    std::uint8_t ecword[QR_ECW_MAX];
    std::uint8_t codeword[QR_CWD_MAX];
    std::uint8_t symbol[QR_DIM_MAX][QR_DIM_MAX];
    std::int32_t srclen = 0;
    std::int32_t dwpos = 0;
    std::int32_t dwbit = 7;
    std::int32_t xpos = 0;
    std::int32_t ypos = 0;
    std::int32_t xdir = -1;
    std::int32_t ydir = -1;

    // Every field element t times the generator polynomial in use, coefficient j in
    // bits 8 (j mod 8) of word j div 8; built when the number of error-correction
    // codewords changes, so the division takes one table row per data codeword.
    std::uint64_t generatorProducts[256][QR_ECB_MAX / 8];
    std::int32_t productsDegree = 0;

    // What depends on the version alone, built from its function patterns the first
    // time a symbol of that version is placed: the module of every codeword bit in
    // placement order (row * QR_DIM_MAX + column), and the packed lines of function
    // modules below.
    std::uint16_t placementPath[8 * QR_CWD_MAX];
    std::int32_t layoutVersion = 0;

    // Bit-packed copies of the matrix for mask selection, by row and by column:
    // unmasked data bits, and from the version's layout the modules a mask may
    // change and the dark function modules.
    QRBitLine datarows[QR_DIM_MAX], freerows[QR_DIM_MAX], funcdarkrows[QR_DIM_MAX];
    QRBitLine datacols[QR_DIM_MAX], freecols[QR_DIM_MAX], funcdarkcols[QR_DIM_MAX];
    QRBitLine darkrows[QR_DIM_MAX], darkcols[QR_DIM_MAX];
};
