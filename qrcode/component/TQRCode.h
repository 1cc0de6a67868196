#pragma once
// TQRCode: turns a byte string into one or more QR Code symbols and paints them into
// its own true-colour picture. Every setter that affects the picture repaints at once.
#include "qrcode/engine/QREncoder.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

#include <cstdint>
#include <functional>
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
    TQRCode() = default;
    virtual ~TQRCode() = default;
    TQRCode(const TQRCode&) = delete;
    TQRCode& operator=(const TQRCode&) = delete;

    // The picture: empty before the first paint, Format_RGB32 afterwards.
    const QImage& Image() const { return FImage; }
    // The engine, holding the matrix of the last symbol encoded.
    const QREncoder& Encoder() const { return FEncoder; }

    virtual void PaintSymbolCode();
    virtual void Clear();
    virtual void RepaintSymbol();

    int Code2Data();
    void CheckOffset();
    void CheckParity();
    int GetOffset(int Index) const;

    // Properties.
    bool AutoVersion() const { return FAutoVersion; }
    void SetAutoVersion(bool Value);
    const QByteArray& Code() const { return FCode; }
    void SetCode(const QByteArray& Value);
    int Len() const { return FLen; }
    // The decoded data: Code itself, or its bytes after the tilde escapes.
    const QByteArray& Data() const { return FMemory; }
    bool Binary() const { return FBinary; }
    bool BinaryOperation() const { return FBinaryOperation; }
    void SetBinaryOperation(bool Value);
    TQRMode Mode() const { return FEncoder.FMode; }
    void SetMode(TQRMode Value);
    int Count() const { return FEncoder.FCount; }
    void SetCount(int Value);
    int Column() const { return FColumn; }
    void SetColumn(int Value);
    int Parity() const { return FEncoder.FParity; }
    TNumbering Numbering() const { return FNumbering; }
    void SetNumbering(TNumbering Value);
    const QString& CommentUp() const { return FCommentUp; }
    void SetCommentUp(const QString& Value);
    TLocation CommentUpLoc() const { return FCommentUpLoc; }
    void SetCommentUpLoc(TLocation Value);
    const QString& CommentDown() const { return FCommentDown; }
    void SetCommentDown(const QString& Value);
    TLocation CommentDownLoc() const { return FCommentDownLoc; }
    void SetCommentDownLoc(TLocation Value);

    int QuietZone() const;
    int SymbolWidth() const;
    int SymbolWidthS() const;
    int SymbolWidthA() const;
    int SymbolHeight() const;
    int SymbolHeightS() const;
    int SymbolHeightA() const;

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

    int Version() const { return FEncoder.FVersion; }
    void SetVersion(int Value);
    int Emode() const { return FEncoder.FEmode; }
    void SetEmode(int Value);
    int Eclevel() const { return FEncoder.FEclevel; }
    void SetEclevel(int Value);
    int Masktype() const { return FEncoder.FMasktype; }
    void SetMasktype(int Value);
    int MasktypeR() const { return FEncoder.FMasktypeR; }
    int Capacity() const { return FEncoder.GetCapacity(); }
    int Pxmag() const { return FPxmag; }
    void SetPxmag(int Value);
    bool Reverse() const { return FReverse; }
    void SetReverse(bool Value);
    bool Match() const { return FMatch; }
    void SetMatch(bool Value);
    const QFont& ComFont() const { return FComFont; }
    void SetComFont(const QFont& Value);
    // QFont carries no colour, so the comment text colour is a property of its own.
    const QColor& ComFontColor() const { return FComFontColor; }
    void SetComFontColor(const QColor& Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    const QColor& SymbolColor() const { return FSymbolColor; }
    void SetSymbolColor(const QColor& Value);
    const QColor& BackColor() const { return FBackColor; }
    void SetBackColor(const QColor& Value);
    bool SymbolEnabled() const { return FSymbolEnabled; }
    void SetSymbolEnabled(bool Value);
    bool SymbolDebug() const { return FSymbolDebug; }
    void SetSymbolDebug(bool Value);
    bool SymbolDisped() const { return FSymbolDisped; }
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
    template <typename T>
    void StoreAndRepaint(T& Field, const T& Value);
    void StoreInRangeAndRepaint(int& Field, int Value, int Low, int High);
    // -1 (automatic) or 0..Choices-1, stored with the value the encoder last used.
    void StoreChoiceAndRepaint(int& Field, int& UsedField, int Value, int Choices);
    void PaintSymbolCodeB();
    void NumberComments(const QString& CmtUp, const QString& CmtDown);
    // Drawing of one symbol and its comments into FImage.
    void DrawSymbol();
    void DrawComment(QPainter& Painter, const QString& Text, TLocation Loc, bool Above);
    // Resizes the picture, keeping the pixels that stay inside it.
    void SetImageSize(int Width, int Height);

    QREncoder FEncoder;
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
