#pragma once
// The lengths the typed values of the payment code are kept within, and the length from
// which their fields turn red as a warning; the main window, "Dados do recebedor..." and
// the page keep the same ones.

struct LengthRule {
    int limit;
    int redFrom;
};

inline constexpr LengthRule kCidadeRule{15, 10};
inline constexpr LengthRule kPagadorRule{25, 10};
inline constexpr LengthRule kTxidRule{25, 18};

// The description turns red this many characters before the free-text budget runs out.
inline constexpr int kDescriptionRedMargin = 5;

// Whether ch may be typed into the transaction identifier: ASCII letters and digits only.
constexpr bool isTxidCharacter(char32_t ch)
{
    return (ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z');
}
