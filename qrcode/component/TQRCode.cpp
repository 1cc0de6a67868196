#include "qrcode/component/TQRCode.h"

#include "qrcode/component/QRCodeEscapes.h"

#include <algorithm>

// ---- painting -------------------------------------------------------------------

void TQRCode::Clear()
{
    // QImage keeps no cached device-independent copy, so only the flag changes.
    FSymbolDisped = false;
}

void TQRCode::RepaintSymbol()
{
    PaintSymbolCode();
}

void TQRCode::PaintSymbolCode()
{
    Clear();
    if (FAutoVersion)
        FEncoder.FVersion = FEncoder.GetVersion(FLen);
    SetImageSize(SymbolWidth(), SymbolHeight());
    if (!FSymbolEnabled)
        return;

    FSymbolDisped = false;
    CheckOffset();
    CheckParity();
    FEncoder.icount = 1;
    PaintSymbol();

    const int sl = FSymbolLeft;
    const int st = FSymbolTop;
    const QString CmtUp = FCommentUp;
    const QString CmtDown = FCommentDown;
    while (FEncoder.icount <= Count()) {
        FSymbolDisped = false;
        const int cell = FEncoder.icount - 1;
        FSymbolLeft = sl + (cell % FColumn) * SymbolWidthS();
        FSymbolTop = st + (cell / FColumn) * SymbolHeightS();
        if (Count() > 1)
            NumberComments(CmtUp, CmtDown);
        const int start = FEncoder.offsets[cell];
        FEncoder.srclen = FEncoder.offsets[cell + 1] - start;
        if (FEncoder.srclen > QR_SRC_MAX)
            break;
        FEncoder.setSource(reinterpret_cast<const std::uint8_t*>(FMemory.constData()) + start, FEncoder.srclen);
        PaintSymbolCodeB();
        if (!FSymbolDisped)
            break;
        ++FEncoder.icount;
    }
    FCommentDown = CmtDown;
    FCommentUp = CmtUp;
    FSymbolTop = st;
    FSymbolLeft = sl;

    PaintedSymbol();
    if (!FSymbolDisped && FClearOption && !FSymbolDebug)
        Clear();
}

void TQRCode::PaintSymbolCodeB()
{
    if (FEncoder.qrEncodeSymbol() < 0)
        return;
    if (!FSymbolDebug)
        DrawSymbol();
    FSymbolDisped = true;
}

QString NumberedComment(TNumbering Numbering, const QString& Comment, int Number)
{
    const QString n = QString::number(Number);
    if (Comment.isEmpty())
        return Numbering == nbrNone ? Comment : n;
    switch (Numbering) {
    case nbrHead: return n + u' ' + Comment;
    case nbrTail: return Comment + u' ' + n;
    default: return Comment;
    }
}

void TQRCode::NumberComments(const QString& CmtUp, const QString& CmtDown)
{
    FCommentUp = NumberedComment(FNumbering, CmtUp, FEncoder.icount);
    FCommentDown = NumberedComment(FNumbering, CmtDown, FEncoder.icount);
}

// ---- code intake ----------------------------------------------------------------

void TQRCode::SetCode(const QByteArray& Value)
{
    ChangeCode();
    FCode = Value;
    FLen = Code2Data();
    PaintSymbolCode();
    ChangedCode();
}

int TQRCode::Code2Data()
{
    FBinary = false;
    const int n = static_cast<int>(FCode.size());
    FMemory = FCode;
    if (n == 0 || !FBinaryOperation)
        return n;
    TildeDecoding decoded = decodeTildeEscapes(FCode);
    if (!decoded.ok) {
        // A malformed escape is no error: the code is taken literally.
        FBinaryOperation = false;
        return n;
    }
    FBinary = decoded.binary;
    FMemory = std::move(decoded.data);
    return static_cast<int>(FMemory.size());
}

// ---- events ---------------------------------------------------------------------

void TQRCode::ChangeCode()
{
    if (OnChangeCode && FSymbolEnabled)
        OnChangeCode(this, FWatch);
}

void TQRCode::PaintSymbol()
{
    if (OnPaintSymbol)
        OnPaintSymbol(this, FWatch);
}

void TQRCode::PaintedSymbol()
{
    if (OnPaintedSymbol)
        OnPaintedSymbol(this, FWatch);
}

void TQRCode::ChangedCode()
{
    if (OnChangedCode && FSymbolEnabled)
        OnChangedCode(this, FWatch);
}

// ---- property setters -----------------------------------------------------------

template <typename T>
void TQRCode::StoreAndRepaint(T& Field, const T& Value)
{
    Field = Value;
    PaintSymbolCode();
}

// Out-of-range values are ignored silently: no store, no repaint.
void TQRCode::StoreInRangeAndRepaint(int& Field, int Value, int Low, int High)
{
    if (Value >= Low && Value <= High)
        StoreAndRepaint(Field, Value);
}

void TQRCode::StoreChoiceAndRepaint(int& Field, int& UsedField, int Value, int Choices)
{
    if (Value < -1 || Value >= Choices)
        return;
    Field = Value;
    UsedField = Value;
    PaintSymbolCode();
}

void TQRCode::SetAutoVersion(bool Value)
{
    FAutoVersion = Value;
}

void TQRCode::SetBinaryOperation(bool Value)
{
    FBinaryOperation = Value;
    FLen = Code2Data();
    PaintSymbolCode();
}

void TQRCode::SetMode(TQRMode Value)
{
    switch (Value) {
    case qrSingle: FEncoder.FCount = 1; break;
    case qrConnect: FEncoder.FCount = std::clamp(FEncoder.FCount, 2, QR_CNN_MAX); break;
    case qrPlus: FEncoder.FCount = std::clamp(FEncoder.FCount, 2, QR_PLS_MAX); break;
    default: return;
    }
    FEncoder.FMode = Value;
    PaintSymbolCode();
}

void TQRCode::SetCount(int Value) { StoreInRangeAndRepaint(FEncoder.FCount, Value, 1, QR_PLS_MAX); }

void TQRCode::SetColumn(int Value) { StoreInRangeAndRepaint(FColumn, Value, 1, QR_PLS_MAX); }

void TQRCode::SetNumbering(TNumbering Value)
{
    if (Value > nbrIfVoid)
        return;
    FNumbering = Value;
    if (Count() > 1)
        PaintSymbolCode();
}

void TQRCode::SetCommentUp(const QString& Value) { StoreAndRepaint(FCommentUp, Value); }

void TQRCode::SetCommentUpLoc(TLocation Value)
{
    FCommentUpLoc = Value;
    if (!FCommentUp.isEmpty())
        PaintSymbolCode();
}

void TQRCode::SetCommentDown(const QString& Value) { StoreAndRepaint(FCommentDown, Value); }

void TQRCode::SetCommentDownLoc(TLocation Value)
{
    FCommentDownLoc = Value;
    if (!FCommentDown.isEmpty())
        PaintSymbolCode();
}

void TQRCode::SetSymbolLeft(int Value) { StoreAndRepaint(FSymbolLeft, Value); }
void TQRCode::SetSymbolTop(int Value) { StoreAndRepaint(FSymbolTop, Value); }
void TQRCode::SetSymbolSpaceUp(int Value) { StoreAndRepaint(FSymbolSpaceUp, Value); }
void TQRCode::SetSymbolSpaceDown(int Value) { StoreAndRepaint(FSymbolSpaceDown, Value); }
void TQRCode::SetSymbolSpaceLeft(int Value) { StoreAndRepaint(FSymbolSpaceLeft, Value); }
void TQRCode::SetSymbolSpaceRight(int Value) { StoreAndRepaint(FSymbolSpaceRight, Value); }

void TQRCode::SetVersion(int Value)
{
    if (Value == 0)
        FEncoder.FVersion = FEncoder.GetVersion(FLen);
    else if (Value >= 1 && Value <= QR_VER_MAX)
        FEncoder.FVersion = Value;
    else
        return;
    PaintSymbolCode();
}

void TQRCode::SetEmode(int Value) { StoreChoiceAndRepaint(FEncoder.FEmode, FEncoder.FEmodeR, Value, QR_EM_MAX); }

void TQRCode::SetEclevel(int Value) { StoreInRangeAndRepaint(FEncoder.FEclevel, Value, 0, QR_ECL_MAX - 1); }

void TQRCode::SetMasktype(int Value)
{
    StoreChoiceAndRepaint(FEncoder.FMasktype, FEncoder.FMasktypeR, Value, QR_MPT_MAX);
}

void TQRCode::SetPxmag(int Value) { StoreInRangeAndRepaint(FPxmag, Value, 1, 10); }

void TQRCode::SetReverse(bool Value) { StoreAndRepaint(FReverse, Value); }

void TQRCode::SetMatch(bool Value)
{
    FMatch = Value;
    if (Value && FTransparent)
        FTransparent = false;
    PaintSymbolCode();
}

void TQRCode::SetComFont(const QFont& Value)
{
    if (&Value == &FComFont)
        return;
    FComFont = Value;
    PaintSymbolCode();
}

void TQRCode::SetComFontColor(const QColor& Value) { StoreAndRepaint(FComFontColor, Value); }

void TQRCode::SetTransparent(bool Value)
{
    FTransparent = Value;
}

void TQRCode::SetSymbolColor(const QColor& Value) { StoreAndRepaint(FSymbolColor, Value); }
void TQRCode::SetBackColor(const QColor& Value) { StoreAndRepaint(FBackColor, Value); }

void TQRCode::SetSymbolEnabled(bool Value)
{
    if (Value == FSymbolEnabled)
        return;
    FSymbolEnabled = Value;
    if (Value)
        PaintSymbolCode();
}

void TQRCode::SetSymbolDebug(bool Value)
{
    FSymbolDebug = Value;
}

void TQRCode::SetClearOption(bool Value)
{
    const bool wasOff = !FClearOption;
    FClearOption = Value;
    if (Value && wasOff && !FSymbolDisped)
        Clear();
}
