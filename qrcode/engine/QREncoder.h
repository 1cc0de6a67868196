#pragma once
// QR Code model 2 encoder (ISO/IEC 18004), versions 1 to 40, levels L/M/Q/H.
// Qt-free. One object holds every work area as a fixed array, so encoding a
// symbol allocates nothing. The steps are public so each can be driven and
// tested alone; qrEncodeSymbol() runs the whole per-symbol chain.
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
inline constexpr std::uint8_t F0 = QR_MM_FUNC;               // light function module
inline constexpr std::uint8_t F1 = QR_MM_FUNC | QR_MM_BLACK; // dark function module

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
inline constexpr int QR_RSD_MAX = 123;
inline constexpr int QR_RSW_MAX = 68;
inline constexpr int QR_RSB_MAX = 2;
inline constexpr int QR_MPT_MAX = 8;
inline constexpr int QR_APL_MAX = 7;
inline constexpr int QR_FIN_MAX = 15;
inline constexpr int QR_VIN_MAX = 18;
inline constexpr int QR_CNN_MAX = 16;
inline constexpr int QR_PLS_MAX = 1024;
inline constexpr int NAV = 0;
inline constexpr std::uint8_t PADWORD1 = 0xEC;
inline constexpr std::uint8_t PADWORD2 = 0x11;

inline constexpr std::int8_t EN = QR_EM_NUMERIC;
inline constexpr std::int8_t EA = QR_EM_ALNUM;
inline constexpr std::int8_t E8 = QR_EM_8BIT;
inline constexpr std::int8_t EK = QR_EM_KANJI;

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

// A module position; negative values count from the far edge.
struct COORD {
    std::int32_t ypos;
    std::int32_t xpos;
};

// How the data of one code is spread over symbols.
enum TQRMode : std::uint8_t { qrSingle = 0, qrConnect = 1, qrPlus = 2 };

class QREncoder {
public:
    QREncoder();

    // --- Encoding state read by the steps -------------------------------------------
    std::int32_t FVersion = 1;    // 1..40
    std::int32_t FEclevel = QR_ECL_L;
    std::int32_t FEmode = -1;     // fixed mode 0..3, or -1 for automatic segmentation
    std::int32_t FEmodeR = -1;    // mode last used; sizes GetVersion/GetCapacity
    std::int32_t FMasktype = -1;  // requested mask 0..7, or -1 for automatic
    std::int32_t FMasktypeR = -1; // mask in force
    TQRMode FMode = qrSingle;     // qrConnect writes the structured-append header
    std::int32_t FCount = 1;      // symbols in the series
    std::int32_t FParity = 0;     // structured-append parity byte of the whole data

    // --- Work areas -----------------------------------------------------------------
    QR_VERTABLE vertable[QR_VER_MAX + 1];
    std::uint8_t source[QR_SRC_MAX];
    std::uint8_t dataword[QR_DWD_MAX];
    std::uint8_t ecword[QR_ECW_MAX];
    std::uint8_t codeword[QR_CWD_MAX];
    std::uint8_t rswork[QR_RSD_MAX];
    std::uint8_t symbol[QR_DIM_MAX][QR_DIM_MAX];
    std::int32_t offsets[QR_PLS_MAX + 1] = {};
    std::int32_t srclen = 0;
    std::int32_t dwpos = 0;
    std::int32_t dwbit = 7;
    std::int32_t xpos = 0;
    std::int32_t ypos = 0;
    std::int32_t xdir = -1;
    std::int32_t ydir = -1;
    std::int32_t icount = 1;

    // --- Constant tables shared with callers ----------------------------------------
    static const std::array<bool, 256> Kanji2Data;     // valid Shift JIS second bytes
    static const std::array<std::int8_t, 256> charclass; // EN, EA, E8 or EK by byte
    static const std::array<std::int8_t, 128> alnumtable; // alphanumeric value or -1
    static const std::array<std::uint8_t, 256> exp2fac; // antilogarithms of GF(2^8)
    static const std::array<std::uint8_t, 256> fac2exp; // logarithms of GF(2^8)
    static const std::array<std::array<std::uint8_t, QR_RSW_MAX>, QR_RSW_MAX + 1> gftable; // generators as exponents
    static const std::int32_t verinfo[QR_VER_MAX + 1];
    static const COORD fmtinfopos[2][QR_FIN_MAX];
    static const COORD fmtblackpos;
    static const COORD verinfopos[2][QR_VIN_MAX];

    // --- Version table --------------------------------------------------------------
    void initvertable();
    int GetVersion(int len) const; // smallest version whose capacity reaches len, else 40
    int GetCapacity() const;
    int dimension() const { return vertable[FVersion].dimension; }

    // Copies len bytes into source/srclen; false when len is outside 0..QR_SRC_MAX.
    bool setSource(const std::uint8_t* data, int len);

    // Runs the whole chain for one symbol on source/srclen: data codewords by FEmode,
    // error correction, function patterns, placement, mask, format information.
    // Returns -1 when the data does not fit or the fixed mode cannot carry it.
    int qrEncodeSymbol();

    // --- Data analysis and data codewords -------------------------------------------
    static std::int8_t CharClassOf(const std::uint8_t* src, int len);
    int qrGetEncodedLength(int mode, int len) const;
    int qrGetSourceRegion(const std::uint8_t* src, int len, int& mode) const;
    void qrInitDataWord();
    void qrAddDataBits(int n, std::uint32_t w);
    int qrRemainedDataBits() const;
    int qrEncodeDataWordA();
    int qrEncodeDataWordM();

    // --- Reed-Solomon and interleaving ----------------------------------------------
    void qrComputeECWord();
    void qrMakeCodeWord();

    // --- Module matrix ----------------------------------------------------------------
    void qrFillFunctionPattern();
    void qrInitPosition();
    void qrNextPosition();
    void qrFillCodeWord();
    bool isBlack(int i, int j) const { return symbol[i][j] & QR_MM_BLACK; }
    bool isData(int i, int j) const { return symbol[i][j] & QR_MM_DATA; }
    bool isFunc(int i, int j) const { return symbol[i][j] & QR_MM_FUNC; }

    // --- Masking, penalty, format and version information ---------------------------
    void qrSetMaskPattern(int mask);
    int qrEvaluateMaskPattern();
    void qrSelectMaskPattern(); // after qrFillCodeWord, whose version layout it reads
    void qrFillFormatInfo();

private:
    void qrTerminateDataWord();
    int qrWriteSegment(int mode, const std::uint8_t* src, int len);
    void qrBuildLayout();
    void qrPackMatrix();
    int qrMaskPenalty(int mask);

    // What depends on the version alone, built from its function patterns the first
    // time a symbol of that version is placed: the module of every codeword bit in
    // placement order, and the packed lines of function modules below.
    struct ModulePos {
        std::uint8_t row, column;
    };
    ModulePos placementPath[8 * QR_CWD_MAX];
    std::int32_t layoutVersion = 0;

    // Bit-packed copies of the matrix for mask selection, by row and by column:
    // unmasked data bits, and from the version's layout the modules a mask may
    // change and the dark function modules.
    QRBitLine datarows[QR_DIM_MAX], freerows[QR_DIM_MAX], funcdarkrows[QR_DIM_MAX];
    QRBitLine datacols[QR_DIM_MAX], freecols[QR_DIM_MAX], funcdarkcols[QR_DIM_MAX];
    QRBitLine darkrows[QR_DIM_MAX], darkcols[QR_DIM_MAX];
};
