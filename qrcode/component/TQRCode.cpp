/*
 * Turns the bytes in FCode into symbols drawn in FImage. Code2Data fills FMemory, and
 * PaintSymbolCode then sizes the picture and loads, encodes and draws one symbol at a time,
 * because all of them share the single matrix in FEncoder. Setters that change the engine's input
 * work on a copy and hand it back through setInput, which may refuse it. FitsVersion uses the same
 * data but a division of its own, so asking leaves the painted state alone.
 */
#include "qrcode/component/TQRCode.h"

#include "qrcode/component/QRCodeEscapes.h"

#include <algorithm>
#include <span>

TQRCode::TQRCode()
    : FEncoder(std::make_unique<QREncoder>())
{
}

TQRCode::~TQRCode() = default;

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
    // ChangeInput is used because SetVersion would repaint and so call this method again without
    // end.
    if (FAutoVersion)
        ChangeInput([this](QRSymbolInput& in) { in.version = FEncoder->GetVersion(FLen); });
    SetImageSize(SymbolWidth(), SymbolHeight());
    if (!FSymbolEnabled)
        return;

    FSymbolDisped = false;
    CheckOffset();
    CheckParity();
    PaintSymbol();

    bool painted = true;
    // Stops at the first symbol that fails; those already drawn stay in the picture. Count() is
    // read only after the two checks above, as a paint can lower it.
    for (int number = 1; painted && number <= Count(); ++number)
        painted = LoadSymbol(number) && PaintSymbolCodeB(CellOf(number));
    // Set before PaintedSymbol so that its handler already sees the outcome.
    FSymbolDisped = painted;

    PaintedSymbol();
    if (!FSymbolDisped && FClearOption && !FSymbolDebug)
        Clear();
}

// Symbol n lies between entries n - 1 and n, hence one entry more than symbols. With entries 0,
// 100 and 180, symbol 2 is the 80 bytes from 100 on. The span points into FMemory and is valid
// only until that changes.
std::span<const std::uint8_t> TQRCode::SymbolData(const Offsets& Division, int Number) const
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(FMemory.constData());
    const auto start = static_cast<std::size_t>(Division[static_cast<std::size_t>(Number - 1)]);
    const auto end = static_cast<std::size_t>(Division[static_cast<std::size_t>(Number)]);
    return {data + start, end - start};
}

bool TQRCode::LoadSymbol(int Number)
{
    QRSymbolInput input = FEncoder->input();
    input.number = Number;
    const auto data = SymbolData(offsets, Number);
    return FEncoder->setInput(input) && FEncoder->setSource(data.data(), static_cast<int>(data.size()));
}

QRFit TQRCode::FitsVersion(int Version) const
{
    Offsets division;
    QRSymbolInput input = FEncoder->input();
    input.version = Version;
    // The division may make fewer symbols than asked for, so the series kind is derived again from
    // the real number.
    input.count = DivideData(division);
    input.series = SeriesOf(input.count, input.series);
    // The loop counts in input.number itself, so each fits call gets the number of the symbol it
    // tests.
    for (input.number = 1; input.number <= input.count; ++input.number) {
        const auto data = SymbolData(division, input.number);
        const QRFit fit = FEncoder->fits(data.data(), static_cast<int>(data.size()), input);
        if (fit != QRFit::Fits)
            return fit;
    }
    return QRFit::Fits;
}

int TQRCode::SmallestFittingVersion() const
{
    // Tries every version upwards instead of halving the range, because a larger version is not
    // certain to fit whenever a smaller one does.
    for (int version = 1; version <= QR_VER_MAX; ++version)
        if (FitsVersion(version) == QRFit::Fits)
            return version;
    return 0;
}

bool TQRCode::PaintSymbolCodeB(const SymbolCell& Cell)
{
    if (!FEncoder->qrEncodeSymbol())
        return false;
    // In debug mode an encoded symbol counts as painted, so SymbolDisped can turn true with
    // nothing drawn.
    return FSymbolDebug || DrawSymbol(Cell);
}

TQRCode::SymbolCell TQRCode::CellOf(int Number) const
{
    const int cell = Number - 1;
    // Cells fill row by row: with FColumn 16, symbol 18 is cell 17, which is column 1 of row 1,
    // both counted from 0.
    SymbolCell result{Number, FSymbolLeft + (cell % FColumn) * CellWidth(), FSymbolTop + (cell / FColumn) * CellHeight(),
                      FCommentUp, FCommentDown};
    if (Count() > 1) {
        result.CommentUp = NumberedComment(FNumbering, FCommentUp, Number);
        result.CommentDown = NumberedComment(FNumbering, FCommentDown, Number);
    }
    return result;
}

// An empty comment becomes the bare number unless Numbering is nbrNone. For "Lote" and 3, nbrHead
// gives "3 Lote", nbrTail gives "Lote 3", and the other two leave "Lote".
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

// ---- code intake ----------------------------------------------------------------

void TQRCode::SetCode(const QByteArray& Value)
{
    // Runs before FCode is replaced, so a handler still reads the old code; ChangedCode runs after
    // the paint.
    ChangeCode();
    FCode = Value;
    FLen = Code2Data();
    PaintSymbolCode();
    ChangedCode();
}

// Sets FMemory and FBinary but only returns the length: the caller must store it in FLen.
int TQRCode::Code2Data()
{
    FBinary = false;
    const int n = static_cast<int>(FCode.size());
    // Starts from the literal code, so both early returns below leave FMemory complete.
    FMemory = FCode;
    if (n == 0 || !FBinaryOperation)
        return n;
    TildeDecoding decoded = decodeTildeEscapes(FCode);
    // The switch also stays off for later codes, until SetBinaryOperation turns it on again.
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
    // Needs no test of FSymbolEnabled, as PaintSymbolCode returns before this call while the
    // symbol is disabled.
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

void TQRCode::ChangeInput(const std::function<void(QRSymbolInput&)>& Change)
{
    QRSymbolInput input = FEncoder->input();
    Change(input);
    FEncoder->setInput(input);
}

void TQRCode::ChangeInputAndRepaint(const std::function<void(QRSymbolInput&)>& Change)
{
    QRSymbolInput input = FEncoder->input();
    Change(input);
    if (FEncoder->setInput(input))
        PaintSymbolCode();
}

void TQRCode::SetAutoVersion(bool Value)
{
    FAutoVersion = Value;
}

void TQRCode::SetBinaryOperation(bool Value)
{
    FBinaryOperation = Value;
    // With a malformed escape in FCode this turns the flag off again, so BinaryOperation can read
    // false right after being set to true.
    FLen = Code2Data();
    PaintSymbolCode();
}

void TQRCode::SetMode(TQRMode Value)
{
    // Count and series change in one setInput, so the engine sees no mismatched pair. Going to
    // qrConnect, a count of 1 becomes 2, 5 stays and 40 becomes 16.
    ChangeInputAndRepaint([Value](QRSymbolInput& in) {
        switch (Value) {
        case qrSingle: in.count = 1; break;
        case qrConnect: in.count = std::clamp(in.count, 2, QR_CNN_MAX); break;
        case qrPlus: in.count = std::clamp(in.count, 2, QR_PLS_MAX); break;
        }
        in.series = Value;
    });
}

void TQRCode::SetCount(int Value)
{
    ChangeInputAndRepaint([Value](QRSymbolInput& in) { in.count = Value; });
}

void TQRCode::SetColumn(int Value) { StoreInRangeAndRepaint(FColumn, Value, 1, QR_PLS_MAX); }

void TQRCode::SetNumbering(TNumbering Value)
{
    // The enum's underlying type is unsigned, so the upper bound is the only one to test.
    if (Value > nbrIfVoid)
        return;
    FNumbering = Value;
    // CellOf numbers comments only in a series, so a single symbol would look the same.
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
    // 0 is resolved once, from the present data length; a later code keeps that version unless
    // AutoVersion is on.
    const int version = Value == 0 ? FEncoder->GetVersion(FLen) : Value;
    ChangeInputAndRepaint([version](QRSymbolInput& in) { in.version = version; });
}

void TQRCode::SetEmode(int Value)
{
    if (FEncoder->setEmode(Value))
        PaintSymbolCode();
}

void TQRCode::SetEclevel(int Value)
{
    ChangeInputAndRepaint([Value](QRSymbolInput& in) { in.level = Value; });
}

void TQRCode::SetMasktype(int Value)
{
    if (FEncoder->setMasktype(Value))
        PaintSymbolCode();
}

void TQRCode::SetPxmag(int Value) { StoreInRangeAndRepaint(FPxmag, Value, 1, 10); }

void TQRCode::SetReverse(bool Value) { StoreAndRepaint(FReverse, Value); }

void TQRCode::SetMatch(bool Value)
{
    FMatch = Value;
    // Assigned directly; the one repaint below covers both changes.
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
    // Turning it off leaves the picture as it is; turning it on paints with the values stored
    // meanwhile.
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
    // The base Clear only resets a flag that is already false here, so the call matters to an
    // override.
    if (Value && wasOff && !FSymbolDisped)
        Clear();
}
