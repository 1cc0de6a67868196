#pragma once
// TQRCode: turns a byte string into one or more QR Code symbols and paints them into
// its own true-colour picture. Every setter that affects the picture repaints at once;
// a value outside a setter's range is ignored (no store, no repaint).
#include "qrcode/engine/QREncoder.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QRect;

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

// TQRMode (qrSingle, qrConnect, qrPlus) comes with the engine.
enum TNumbering : std::uint8_t { nbrNone = 0, nbrHead = 1, nbrTail = 2, nbrIfVoid = 3 };
enum TLocation : std::uint8_t { locLeft = 0, locCenter = 1, locRight = 2 };

class TQRCode;
using TNotifyWatchEvent = std::function<void(TQRCode* Sender, bool Watch)>;

// Inconsistent component state ("Illegal Count : 0").
class EQRCodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index outside a table ("5 is not within the valid range of 0..3").
class EQRRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A comment of symbol Number in a series, numbered as Numbering asks.
QString NumberedComment(TNumbering Numbering, const QString& Comment, int Number);

class TQRCode {
public:
    TQRCode();
    virtual ~TQRCode();
    TQRCode(const TQRCode&) = delete;
    TQRCode& operator=(const TQRCode&) = delete;

    // The picture: empty before the first paint and when a paint could not make it,
    // Format_RGB32 otherwise.
    const QImage& Image() const { return FImage; }
    // The engine, holding the matrix of the last symbol encoded.
    const QREncoder& Encoder() const { return *FEncoder; }

    // Whether every symbol of the series would fit Version, divided as a paint would
    // divide it; the first refusal otherwise. Paints nothing and changes no property.
    QRFit FitsVersion(int Version) const;
    // The smallest version every symbol fits, found by encoding (capacity does not
    // always grow with the version); 0 when none does. AutoVersion and Version 0 keep
    // sizing by capacity alone (GetVersion), as they always have.
    int SmallestFittingVersion() const;

    virtual void PaintSymbolCode();
    virtual void Clear();
    virtual void RepaintSymbol();

    int Code2Data();
    void CheckOffset();
    void CheckParity();
    int GetOffset(int Index) const;

    // --- Properties: the range each setter takes and whether it repaints ------------

    // Any value; stores only: the next paint picks the version when true.
    bool AutoVersion() const { return FAutoVersion; }
    void SetAutoVersion(bool Value);
    // Any bytes; decodes them (Code2Data) and repaints, between the two code events.
    const QByteArray& Code() const { return FCode; }
    void SetCode(const QByteArray& Value);
    int Len() const { return FLen; }
    // The decoded data: Code itself, or its bytes after the tilde escapes.
    const QByteArray& Data() const { return FMemory; }
    bool Binary() const { return FBinary; }
    // Any value; decodes Code again and repaints.
    bool BinaryOperation() const { return FBinaryOperation; }
    void SetBinaryOperation(bool Value);
    // qrSingle (Count 1), qrConnect (Count clamped to 2..16) or qrPlus (2..1024); repaints.
    TQRMode Mode() const { return FEncoder->input().series; }
    void SetMode(TQRMode Value);
    // 1..1024; repaints. A paint lowers it to the symbols the data really makes.
    int Count() const { return FEncoder->input().count; }
    void SetCount(int Value);
    // Symbols per row of the picture, 1..1024; repaints.
    int Column() const { return FColumn; }
    void SetColumn(int Value);
    int Parity() const { return FEncoder->input().parity; }
    // nbrNone..nbrIfVoid; repaints only when Count is above 1.
    TNumbering Numbering() const { return FNumbering; }
    void SetNumbering(TNumbering Value);
    // Any text; repaints.
    const QString& CommentUp() const { return FCommentUp; }
    void SetCommentUp(const QString& Value);
    // Any value; repaints only when CommentUp is not empty (CommentDownLoc likewise).
    TLocation CommentUpLoc() const { return FCommentUpLoc; }
    void SetCommentUpLoc(TLocation Value);
    const QString& CommentDown() const { return FCommentDown; }
    void SetCommentDown(const QString& Value);
    TLocation CommentDownLoc() const { return FCommentDownLoc; }
    void SetCommentDownLoc(TLocation Value);

    // Layout in pixels. Spaces and SymbolLeft/SymbolTop take any int, so the sums
    // saturate at the int range; a picture that large is never made.
    int QuietZone() const;
    int SymbolWidth() const;
    int SymbolWidthS() const;
    int SymbolWidthA() const;
    int SymbolHeight() const;
    int SymbolHeightS() const;
    int SymbolHeightA() const;

    // Origin of the first cell and the spaces around each symbol in its cell: any
    // value, negative included; each setter repaints.
    int SymbolLeft() const { return FSymbolLeft; }
    void SetSymbolLeft(int Value);
    int SymbolTop() const { return FSymbolTop; }
    void SetSymbolTop(int Value);
    int SymbolSpaceUp() const { return FSymbolSpaceUp; }
    void SetSymbolSpaceUp(int Value);
    int SymbolSpaceDown() const { return FSymbolSpaceDown; }
    void SetSymbolSpaceDown(int Value);
    int SymbolSpaceLeft() const { return FSymbolSpaceLeft; }
    void SetSymbolSpaceLeft(int Value);
    int SymbolSpaceRight() const { return FSymbolSpaceRight; }
    void SetSymbolSpaceRight(int Value);

    // 1..40, or 0 for the smallest version sized by the data length; repaints.
    int Version() const { return FEncoder->input().version; }
    void SetVersion(int Value);
    // -1 (automatic segmentation) or a mode 0..3; repaints.
    int Emode() const { return FEncoder->input().mode; }
    void SetEmode(int Value);
    // QR_ECL_L..QR_ECL_H; repaints.
    int Eclevel() const { return FEncoder->input().level; }
    void SetEclevel(int Value);
    // -1 (best by penalty) or a mask 0..7; repaints.
    int Masktype() const { return FEncoder->input().mask; }
    void SetMasktype(int Value);
    int MasktypeR() const { return FEncoder->usedMasktype(); }
    int Capacity() const { return FEncoder->GetCapacity(); }
    // Pixels per module, 1..10; repaints.
    int Pxmag() const { return FPxmag; }
    void SetPxmag(int Value);
    // Any value; repaints.
    bool Reverse() const { return FReverse; }
    void SetReverse(bool Value);
    // Any value; true turns Transparent off; repaints.
    bool Match() const { return FMatch; }
    void SetMatch(bool Value);
    // Any font; repaints unless given its own font object.
    const QFont& ComFont() const { return FComFont; }
    void SetComFont(const QFont& Value);
    // QFont carries no colour, so the comment text colour is a property of its own.
    // Any colour; repaints (SymbolColor and BackColor likewise).
    const QColor& ComFontColor() const { return FComFontColor; }
    void SetComFontColor(const QColor& Value);
    // Any value; stores only.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    const QColor& SymbolColor() const { return FSymbolColor; }
    void SetSymbolColor(const QColor& Value);
    const QColor& BackColor() const { return FBackColor; }
    void SetBackColor(const QColor& Value);
    // Any value; repaints when it turns true. While false a paint only sizes the picture.
    bool SymbolEnabled() const { return FSymbolEnabled; }
    void SetSymbolEnabled(bool Value);
    // Any value; stores only. True: symbols are encoded but not drawn.
    bool SymbolDebug() const { return FSymbolDebug; }
    void SetSymbolDebug(bool Value);
    // True only after a paint in which every symbol was painted.
    bool SymbolDisped() const { return FSymbolDisped; }
    // Any value; turning it on after a failed paint clears SymbolDisped.
    bool ClearOption() const { return FClearOption; }
    void SetClearOption(bool Value);

    TNotifyWatchEvent OnChangeCode;
    TNotifyWatchEvent OnPaintSymbol;
    TNotifyWatchEvent OnPaintedSymbol;
    TNotifyWatchEvent OnChangedCode;

protected:
    virtual void ChangeCode();
    virtual void PaintSymbol();
    virtual void PaintedSymbol();
    virtual void ChangedCode();

private:
    // One symbol's place in the picture and its comments, numbered for a series.
    struct SymbolCell {
        int Number;      // 1-based
        qint64 Left;     // top-left corner of the cell
        qint64 Top;
        QString CommentUp;
        QString CommentDown;
    };

    template <typename T>
    void StoreAndRepaint(T& Field, const T& Value);
    void StoreInRangeAndRepaint(int& Field, int Value, int Low, int High);
    // Gives the engine its input changed by Change (no repaint).
    void ChangeInput(const std::function<void(QRSymbolInput&)>& Change);
    // The same, and repaints when the engine takes the change (all values in range).
    void ChangeInputAndRepaint(const std::function<void(QRSymbolInput&)>& Change);
    // Where each symbol's bytes start, and entry Count where the data ends.
    using Offsets = std::array<std::int32_t, QR_PLS_MAX + 1>;
    // Divides the data into at most Count symbols, never inside a Shift JIS
    // character; returns the number of symbols made.
    int DivideData(Offsets& Division) const;
    // The series kind a division into Symbols symbols takes, from the one asked for.
    static TQRMode SeriesOf(int Symbols, TQRMode Asked);
    // The bytes of symbol Number (1-based) of a division.
    std::span<const std::uint8_t> SymbolData(const Offsets& Division, int Number) const;
    // Gives the engine symbol Number and its bytes; false when they exceed a symbol.
    bool LoadSymbol(int Number);
    bool PaintSymbolCodeB(const SymbolCell& Cell);
    SymbolCell CellOf(int Number) const;

    // Layout in 64 bits, so no sum of spaces and offsets overflows.
    qint64 CellWidth() const;
    qint64 CellHeight() const;
    qint64 GridWidth() const;
    qint64 GridHeight() const;
    // The area the first symbol's background covers, within the picture.
    QRect BackgroundArea() const;

    // Drawing of one symbol and its comments into FImage; false without a picture.
    bool DrawSymbol(const SymbolCell& Cell);
    void DrawComment(QPainter& Painter, const SymbolCell& Cell, const QString& Text, TLocation Loc, bool Above);
    // Resizes the picture, keeping the pixels that stay inside it. A size that is not
    // positive, above 2 GiB of pixels or that cannot be allocated leaves no picture.
    bool SetImageSize(qint64 Width, qint64 Height);

    std::unique_ptr<QREncoder> FEncoder; // 150 KB of work areas: kept off the stack
    Offsets offsets{};
    QImage FImage;
    bool FAutoVersion = false;
    QByteArray FCode;
    QByteArray FMemory;
    int FLen = 0;
    bool FBinary = false;
    bool FBinaryOperation = false;
    int FColumn = 16;
    TNumbering FNumbering = nbrIfVoid;
    QString FCommentUp;
    TLocation FCommentUpLoc = locLeft;
    QString FCommentDown;
    TLocation FCommentDownLoc = locLeft;
    int FSymbolLeft = 0;
    int FSymbolTop = 0;
    int FSymbolSpaceUp = 0;
    int FSymbolSpaceDown = 0;
    int FSymbolSpaceLeft = 0;
    int FSymbolSpaceRight = 0;
    int FPxmag = 1;
    bool FReverse = false;
    bool FMatch = false;
    QFont FComFont;
    QColor FComFontColor = Qt::black;
    bool FTransparent = false;
    QColor FSymbolColor = Qt::black;
    QColor FBackColor = Qt::white;
    bool FSymbolEnabled = true;
    bool FSymbolDebug = false;
    bool FSymbolDisped = false;
    bool FClearOption = false;
    bool FWatch = false;
};
