// TQRCode properties, events, code intake and the division into a series of symbols.
#include "qrcode/component/TQRCode.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One call of a setter on a new component. For a rejected value the expected number is the
// property's default and the paint count is 0, so the table records the defaults as well as the
// limits.
struct SetterCase {
    std::string name;
    std::function<void(TQRCode&)> set;
    // Reads the property back as an int, which lets numbers and enum values share one table.
    std::function<int(const TQRCode&)> get;
    int expected;  // value read back
    int paints;    // repaints the setter caused
};

class SetterRange : public testing::TestWithParam<SetterCase> {};

TEST_P(SetterRange, StoresAndRepaintsOnlyValuesInRange)
{
    const SetterCase& c = GetParam();
    TQRCode qr;
    int paints = 0;
    // The event fires at the start of a paint, so an attempt that ends with a symbol that does not
    // fit is counted too. It is attached before the setter runs, or that paint would be missed.
    qr.OnPaintSymbol = [&](TQRCode*, bool) { ++paints; };
    c.set(qr);
    EXPECT_EQ(c.get(qr), c.expected);
    EXPECT_EQ(paints, c.paints);
}

// These readers have the signature SetterCase::get expects. Those for enum properties convert to
// int explicitly.
const auto version = [](const TQRCode& q) { return q.Version(); };
const auto pxmag = [](const TQRCode& q) { return q.Pxmag(); };
const auto emode = [](const TQRCode& q) { return q.Emode(); };
const auto eclevel = [](const TQRCode& q) { return q.Eclevel(); };
const auto masktype = [](const TQRCode& q) { return q.Masktype(); };
const auto column = [](const TQRCode& q) { return q.Column(); };
const auto count = [](const TQRCode& q) { return q.Count(); };
const auto mode = [](const TQRCode& q) { return int(q.Mode()); };
const auto numbering = [](const TQRCode& q) { return int(q.Numbering()); };

// Most rows try the value just outside a limit and the limit itself: Pxmag refuses 0 and 11 and
// takes 10, Column refuses 1025 and takes 1024. A refused value is neither clamped nor reported,
// the old one simply stays. The casts for Mode and Numbering produce values beyond the last
// enumerator.
INSTANTIATE_TEST_SUITE_P(
    Properties, SetterRange,
    testing::Values(
        SetterCase{"Pxmag0", [](TQRCode& q) { q.SetPxmag(0); }, pxmag, 1, 0},
        SetterCase{"Pxmag11", [](TQRCode& q) { q.SetPxmag(11); }, pxmag, 1, 0},
        SetterCase{"Pxmag10", [](TQRCode& q) { q.SetPxmag(10); }, pxmag, 10, 1},
        SetterCase{"Version41", [](TQRCode& q) { q.SetVersion(41); }, version, 1, 0},
        SetterCase{"VersionMinus1", [](TQRCode& q) { q.SetVersion(-1); }, version, 1, 0},
        SetterCase{"Version40", [](TQRCode& q) { q.SetVersion(40); }, version, 40, 1},
        SetterCase{"Emode4", [](TQRCode& q) { q.SetEmode(4); }, emode, -1, 0},
        SetterCase{"EmodeMinus2", [](TQRCode& q) { q.SetEmode(-2); }, emode, -1, 0},
        SetterCase{"Emode3", [](TQRCode& q) { q.SetEmode(3); }, emode, 3, 1},
        SetterCase{"Eclevel4", [](TQRCode& q) { q.SetEclevel(4); }, eclevel, 0, 0},
        SetterCase{"Eclevel3", [](TQRCode& q) { q.SetEclevel(3); }, eclevel, 3, 1},
        SetterCase{"Masktype8", [](TQRCode& q) { q.SetMasktype(8); }, masktype, -1, 0},
        SetterCase{"Masktype7", [](TQRCode& q) { q.SetMasktype(7); }, masktype, 7, 1},
        SetterCase{"Column0", [](TQRCode& q) { q.SetColumn(0); }, column, 16, 0},
        SetterCase{"Column1025", [](TQRCode& q) { q.SetColumn(1025); }, column, 16, 0},
        SetterCase{"Column1024", [](TQRCode& q) { q.SetColumn(1024); }, column, 1024, 1},
        SetterCase{"Count0", [](TQRCode& q) { q.SetCount(0); }, count, 1, 0},
        SetterCase{"Count1025", [](TQRCode& q) { q.SetCount(1025); }, count, 1, 0},
        SetterCase{"Mode3", [](TQRCode& q) { q.SetMode(static_cast<TQRMode>(3)); }, mode, qrSingle, 0},
        SetterCase{"Numbering4", [](TQRCode& q) { q.SetNumbering(static_cast<TNumbering>(4)); }, numbering,
                   nbrIfVoid, 0},
        // A single symbol shows no numbers, so Numbering needs no repaint.
        SetterCase{"NumberingOneSymbol", [](TQRCode& q) { q.SetNumbering(nbrHead); }, numbering, nbrHead, 0},
        // Version 0 picks the smallest version that holds the data.
        SetterCase{"Version0",
                   [](TQRCode& q) {
                       // Each of the three setters paints once, which makes the 3 in this row. The
                       // paint after SetCode starts although 120 bytes do not fit version 1, and
                       // the last one settles on version 6, which is then read back in place of 0.
                       q.SetEmode(QR_EM_8BIT);
                       q.SetCode(QByteArray(120, 'x'));
                       q.SetVersion(0);
                   },
                   version, 6, 3}),
    [](const testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

// A count stored first, the mode then chosen, and the count that must result.
struct ModeCase {
    int count;
    TQRMode mode;
    int expectedCount;
};

class ModeClamp : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeClamp, ModeBringsCountIntoItsRange)
{
    TQRCode qr;
    qr.SetSymbolEnabled(false);  // keeps the paint from dividing the data again
    // Starting from qrPlus, whose range goes up to 1024, lets counts such as 40 be stored before
    // the mode under test narrows them.
    qr.SetMode(qrPlus);
    qr.SetCount(GetParam().count);
    qr.SetMode(GetParam().mode);
    EXPECT_EQ(qr.Mode(), GetParam().mode);
    EXPECT_EQ(qr.Count(), GetParam().expectedCount);
}

// Single allows 1 symbol, Connect 2 to 16 and Plus 2 to 1024. A count outside moves to the nearest
// limit: 40 under Connect becomes 16, and 1 becomes 2. Counts already inside, such as 16 and 1024,
// stay.
INSTANTIATE_TEST_SUITE_P(Properties, ModeClamp,
                         testing::Values(ModeCase{5, qrSingle, 1}, ModeCase{1, qrConnect, 2}, ModeCase{40, qrConnect, 16},
                                         ModeCase{16, qrConnect, 16}, ModeCase{1, qrPlus, 2},
                                         ModeCase{1024, qrPlus, 1024}));

TEST(Properties, MatchTurnsTransparentOff)
{
    TQRCode qr;
    qr.SetTransparent(true);
    // Setting Match to false must leave Transparent alone; the two exclude each other just when
    // Match is switched on.
    qr.SetMatch(false);
    EXPECT_TRUE(qr.Transparent());
    qr.SetMatch(true);
    EXPECT_FALSE(qr.Transparent());
}

TEST(Properties, NewComponentIsEmptyUntilItsFirstPaint)
{
    TQRCode qr;
    // The constructor does not paint, so callers have to expect a null image until a setter or
    // RepaintSymbol has run.
    EXPECT_TRUE(qr.Image().isNull());
    qr.RepaintSymbol();
    // Version 1 at one pixel per module: 21 modules plus 4 of quiet zone on each side. A paint
    // without any code still counts as displayed.
    EXPECT_EQ(qr.Image().size(), QSize(29, 29));
    EXPECT_TRUE(qr.SymbolDisped());
}

TEST(Properties, DisabledPaintOnlySizesThePicture)
{
    TQRCode qr;
    qr.SetSymbolEnabled(false);
    qr.SetPxmag(2);
    // The size follows the properties even while painting is disabled, here 29 * 2, so a caller
    // can lay out around the picture beforehand.
    EXPECT_EQ(qr.Image().size(), QSize(58, 58));
    EXPECT_FALSE(qr.SymbolDisped());
    // Enabling paints at once; no separate repaint call is needed.
    qr.SetSymbolEnabled(true);
    EXPECT_TRUE(qr.SymbolDisped());
}

// ---- events ---------------------------------------------------------------------

struct EventLog {
    // One entry per event in the order fired, as "name:code", with ":watch" added when the flag is
    // true. The expected lists below have no such suffix, so they also require the flag to be
    // false.
    std::vector<std::string> calls;
    // The handlers keep a pointer to this log, so it must not be moved, copied elsewhere or
    // destroyed while the component can still fire events.
    void attach(TQRCode& qr)
    {
        const auto record = [this](const char* name) {
            return [this, name](TQRCode* sender, bool watch) {
                // The code is read from the sender when the event fires, which reveals whether the
                // new code was already stored at that point.
                calls.push_back(std::string(name) + ":" + sender->Code().toStdString() + (watch ? ":watch" : ""));
            };
        };
        qr.OnChangeCode = record("ChangeCode");
        qr.OnPaintSymbol = record("PaintSymbol");
        qr.OnPaintedSymbol = record("PaintedSymbol");
        qr.OnChangedCode = record("ChangedCode");
    }
};

TEST(Events, FireInOrderAroundACodeChange)
{
    TQRCode qr;
    // Set before the log is attached, so the list starts empty and "old" is merely the code being
    // replaced.
    qr.SetCode("old");
    EventLog log;
    log.attach(qr);

    qr.SetCode("new");
    // ChangeCode still sees the old code, while the paint and ChangedCode see the new one. A
    // handler that needs the previous value must use ChangeCode.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"ChangeCode:old", "PaintSymbol:new", "PaintedSymbol:new",
                                                   "ChangedCode:new"}));

    log.calls.clear();
    qr.SetPxmag(2);
    // A property other than the code produces the paint pair alone.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"PaintSymbol:new", "PaintedSymbol:new"}));

    log.calls.clear();
    qr.SetSymbolEnabled(false);
    // With the symbol disabled the code is stored in silence: the change events are suppressed
    // along with the paint events.
    qr.SetCode("quiet");
    EXPECT_TRUE(log.calls.empty());
}

TEST(Events, PaintedSymbolFiresWhenASymbolDoesNotFit)
{
    TQRCode qr;
    EventLog log;
    log.attach(qr);
    qr.SetCode(QByteArray(100, 'x'));  // version 1 holds far less
    EXPECT_FALSE(qr.SymbolDisped());
    EXPECT_EQ(log.calls.back(), "ChangedCode:" + std::string(100, 'x'));
    // The full sequence of four runs although nothing could be drawn, so handlers that pair
    // PaintSymbol with PaintedSymbol stay balanced. Success has to be read from SymbolDisped.
    EXPECT_EQ(log.calls.size(), 4u);
}

// ---- tilde escapes --------------------------------------------------------------

struct EscapeCase {
    QByteArray code;
    QByteArray data;
    bool binary;
    bool binaryOperationAfter;
};

class Escapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, DecodeOrFallBackToTheLiteralCode)
{
    const EscapeCase& c = GetParam();
    TQRCode qr;
    qr.SetBinaryOperation(true);
    qr.SetCode(c.code);
    EXPECT_EQ(qr.Data(), c.data);
    // Len counts decoded bytes, zero bytes included: "x~00~" has length 2.
    EXPECT_EQ(qr.Len(), c.data.size());
    EXPECT_EQ(qr.Binary(), c.binary);
    EXPECT_EQ(qr.BinaryOperation(), c.binaryOperationAfter);
}

// Pairs of hex digits between tildes become bytes, so "A~41~B" gives "AAB", and a double tilde
// gives one. Tab, CR and LF do not make the data binary, while 0x00 and 0x1F do. An odd digit
// count, a missing closing tilde or a non-hex digit rejects the whole code: "~00~~4~" starts with
// a valid escape, yet stays literal and is not marked binary.
INSTANTIATE_TEST_SUITE_P(
    Code2Data, Escapes,
    testing::Values(EscapeCase{"A~41~B", "AAB", false, true}, EscapeCase{"a~~b", "a~b", false, true},
                    EscapeCase{"~0D0A~", "\r\n", false, true}, EscapeCase{"~09~", "\t", false, true},
                    EscapeCase{"x~00~", QByteArray("x\0", 2), true, true}, EscapeCase{"~1f~", "\x1f", true, true},
                    EscapeCase{"~6a6B~~7e~", "jk~", false, true}, EscapeCase{"plain", "plain", false, true},
                    EscapeCase{"~414~", "~414~", false, false}, EscapeCase{"AB~", "AB~", false, false},
                    EscapeCase{"~4G~", "~4G~", false, false}, EscapeCase{"~00~~4~", "~00~~4~", false, false}));

TEST(Code2Data, WithoutBinaryOperationTildesAreData)
{
    TQRCode qr;
    // BinaryOperation is off on a new component, so the tildes pass through unchanged.
    qr.SetCode("A~41~B");
    EXPECT_EQ(qr.Data(), "A~41~B");
    qr.SetBinaryOperation(true);  // decodes the stored code again
    EXPECT_EQ(qr.Data(), "AAB");
    EXPECT_EQ(qr.Len(), 3);
}

// ---- division into symbols ------------------------------------------------------

struct DivisionCase {
    std::string name;
    QByteArray data;
    TQRMode mode;
    int count;
    // One entry more than there are symbols: entry k is where symbol k starts, and the last entry
    // is the length of the data.
    std::vector<int> offsets;
    // The mode follows the number of symbols reached: one gives Single, up to 16 turns Single into
    // Connect, and more gives Plus. A mode of Plus is kept for smaller series.
    TQRMode modeAfter;
};

class Division : public testing::TestWithParam<DivisionCase> {};

TEST_P(Division, SplitsTheDataAndSettlesCountAndMode)
{
    const DivisionCase& c = GetParam();
    TQRCode qr;
    // With painting off, the explicit CheckOffset call below is what divides the data, with code,
    // mode and count all in place.
    qr.SetSymbolEnabled(false);
    qr.SetCode(c.data);
    qr.SetMode(c.mode);
    qr.SetCount(c.count);
    qr.CheckOffset();

    std::vector<int> offsets;
    // Count is read after CheckOffset, which may have lowered it: three bytes asked to fill five
    // symbols end up as three symbols. The loop includes Count itself to reach the closing offset.
    for (int k = 0; k <= qr.Count(); ++k)
        offsets.push_back(qr.GetOffset(k));
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(qr.Mode(), c.modeAfter);
    // Whatever CheckOffset settles on must pass the consistency check, including the empty code.
    EXPECT_NO_THROW(qr.CheckParity());
}

// Offsets at each multiple of step below len, closed by len: evenSplit(100, 5) gives 0, 5 and so
// on to 95, then 100. The step must be positive, or the loop would not end.
std::vector<int> evenSplit(int len, int step)
{
    std::vector<int> offsets;
    for (int p = 0; p < len; p += step)
        offsets.push_back(p);
    offsets.push_back(len);
    return offsets;
}

// Three Shift JIS characters of two bytes each.
const QByteArray kShiftJis("\x82\xA0\x82\xA2\x82\xA4");

// Ten bytes in three symbols use the rounded-up share of 4, leaving 2 for the last. Nine in four
// cannot: shares of 3 would fill just three symbols, so the share drops to 2 and the last symbol
// takes 3. Offsets never cut a two-byte character: 3 moves back to 2, but in the four-symbol case
// an offset of 1 moves forward to 2, since moving back would leave the first symbol empty. That
// series ends with three symbols.
INSTANTIATE_TEST_SUITE_P(
    CheckOffset, Division,
    testing::Values(DivisionCase{"Ten_in_3", QByteArray(10, 'a'), qrSingle, 3, {0, 4, 8, 10}, qrConnect},
                    DivisionCase{"Ten_in_4", QByteArray(10, 'a'), qrSingle, 4, {0, 3, 6, 9, 10}, qrConnect},
                    DivisionCase{"Nine_in_4", QByteArray(9, 'a'), qrSingle, 4, {0, 2, 4, 6, 9}, qrConnect},
                    DivisionCase{"MoreSymbolsThanBytes", "abc", qrSingle, 5, {0, 1, 2, 3}, qrConnect},
                    DivisionCase{"Empty", "", qrConnect, 5, {0, 0}, qrSingle},
                    DivisionCase{"PlusStaysPlus", QByteArray(10, 'a'), qrPlus, 3, {0, 4, 8, 10}, qrPlus},
                    DivisionCase{"BeyondSixteenIsPlus", QByteArray(100, 'a'), qrConnect, 20, evenSplit(100, 5),
                                 qrPlus},
                    DivisionCase{"KanjiSplitMovesBack", kShiftJis, qrSingle, 2, {0, 2, 6}, qrConnect},
                    DivisionCase{"KanjiSplitMovesForward", kShiftJis, qrSingle, 4, {0, 2, 4, 6}, qrConnect}),
    [](const testing::TestParamInfo<DivisionCase>& info) { return info.param.name; });

TEST(CheckParity, ParityIsTheXorOfAllDataInASeries)
{
    TQRCode qr;
    qr.SetCode("abc");
    qr.SetCount(3);
    EXPECT_EQ(qr.Mode(), qrConnect);
    // The value is 0x61 ^ 0x62 ^ 0x63 = 0x60, taken over the whole code and not per symbol, so
    // each symbol of the series can carry the same byte.
    EXPECT_EQ(qr.Parity(), 'a' ^ 'b' ^ 'c');
}

TEST(FitsVersion, AnswersForTheDivisionAPaintWouldMakeAndChangesNothing)
{
    TQRCode qr;
    qr.SetSymbolEnabled(false);
    qr.SetEmode(QR_EM_8BIT);
    qr.SetCode(QByteArray(18, 'a'));  // version 1-L holds 17 bytes
    // As a single symbol the 18 bytes are one too many for version 1.
    EXPECT_EQ(qr.FitsVersion(1), QRFit::TooLong);
    qr.SetCount(40);  // 18 symbols of one byte
    EXPECT_EQ(qr.FitsVersion(1), QRFit::Fits);
    // A real division would have lowered Count to 18 and, being past 16 symbols, set the mode to
    // Plus. The old values show that the query worked without storing its result.
    EXPECT_EQ(qr.Count(), 40);
    EXPECT_EQ(qr.Mode(), qrSingle);
    EXPECT_EQ(qr.Parity(), 0);
    EXPECT_FALSE(qr.SymbolDisped());
}

struct IllegalCase {
    std::string name;
    // Brings a component with painting disabled into a state that CheckParity must reject.
    // Painting would divide the data and repair the state first.
    std::function<void(TQRCode&)> arrange;
    std::string message;
};

class Illegal : public testing::TestWithParam<IllegalCase> {};

TEST_P(Illegal, NamesTheFirstInconsistency)
{
    TQRCode qr;
    qr.SetSymbolEnabled(false);  // setters store without dividing the data
    GetParam().arrange(qr);
    try {
        // A try block is used because the text of the exception matters as well as its type. FAIL
        // also leaves the test, so a check that passes wrongly is reported once.
        qr.CheckParity();
        FAIL() << "no exception";
    } catch (const EQRCodeError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// The message gives the offending value: the count, or the index and content of an offset.
// SeriesWithoutData sets no count, since choosing Connect already raises it to 2. In
// LastOffsetShort nothing has divided the three bytes yet, so entry 1 is still 0 where 3 is
// needed.
INSTANTIATE_TEST_SUITE_P(
    CheckParity, Illegal,
    testing::Values(
        IllegalCase{"MoreSymbolsThanBytes",
                    [](TQRCode& q) {
                        q.SetCode("abc");
                        q.SetMode(qrConnect);
                        q.SetCount(5);
                    },
                    "Illegal Count : 5"},
        IllegalCase{"SingleWithSeveral",
                    [](TQRCode& q) {
                        q.SetCode("abc");
                        q.SetCount(2);
                    },
                    "Illegal Count : 2"},
        IllegalCase{"SeriesWithoutData", [](TQRCode& q) { q.SetMode(qrConnect); }, "Illegal Count : 2"},
        IllegalCase{"LastOffsetShort", [](TQRCode& q) { q.SetCode("abc"); }, "Illegal Offset[1] : 0"},
        IllegalCase{"OffsetsOutOfOrder",
                    [](TQRCode& q) {
                        // Four symbols of one byte each fill entries 0 to 4. The later division
                        // into two rewrites just the first three, which is how stale values remain
                        // behind them.
                        q.SetCode("abcd");
                        q.SetCount(4);
                        q.CheckOffset();  // 0 1 2 3 4
                        q.SetCode("abcdefghij");
                        q.SetCount(2);
                        q.CheckOffset();  // 0 5 10, entries 3 and 4 left over
                        q.SetCode("abcd");
                        // Entry 4 matches the new length of 4, so the end of the table looks
                        // right. Entry 3 is the first one lower than its predecessor, 3 after 10,
                        // and is the one reported.
                        q.SetCount(4);  // 0 5 10 3 4
                    },
                    "Illegal Offset[3] : 3"}),
    [](const testing::TestParamInfo<IllegalCase>& info) { return info.param.name; });

TEST(GetOffset, RaisesARangeErrorOutsideZeroToCount)
{
    TQRCode qr;
    qr.SetCode("abcdef");
    qr.SetCount(3);
    // An index equal to Count is valid and gives the length of the data, which callers need to
    // compute the size of the last symbol.
    EXPECT_EQ(qr.GetOffset(3), 6);
    // The nearest indexes outside the range on either side.
    for (const int index : {4, -1}) {
        try {
            qr.GetOffset(index);
            FAIL() << "no exception for " << index;
        } catch (const EQRRangeError& e) {
            // The upper bound in the message is the current Count, so the text changes with the
            // division.
            EXPECT_EQ(std::string(e.what()), std::to_string(index) + " is not within the valid range of 0..3");
        }
    }
}

// ---- comment numbering ----------------------------------------------------------

struct NumberingCase {
    TNumbering numbering;
    QString comment;
    QString expected;  // for symbol 2
};

class Numbering : public testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, NumbersCommentsOfASeries)
{
    // NumberedComment is a free function that needs no component, so the text rules are checked
    // apart from any painting.
    EXPECT_EQ(NumberedComment(GetParam().numbering, GetParam().comment, 2), GetParam().expected);
}

// Head and Tail join number and comment with one space, but an empty comment gives the bare number
// without a stray space. IfVoid, the default of a new component, numbers just the empty comment
// and leaves "Pix" as it is; None leaves both untouched.
INSTANTIATE_TEST_SUITE_P(Comments, Numbering,
                         testing::Values(NumberingCase{nbrNone, "", ""}, NumberingCase{nbrNone, "Pix", "Pix"},
                                         NumberingCase{nbrHead, "", "2"}, NumberingCase{nbrHead, "Pix", "2 Pix"},
                                         NumberingCase{nbrTail, "", "2"}, NumberingCase{nbrTail, "Pix", "Pix 2"},
                                         NumberingCase{nbrIfVoid, "", "2"}, NumberingCase{nbrIfVoid, "Pix", "Pix"}));

} // namespace
