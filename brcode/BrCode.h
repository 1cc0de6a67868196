#pragma once

#include "brcode/PixKey.h"
#include "brcode/Tlv.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Something wrong with a code. An error means it cannot be paid or is no PIX code;
// a warning means it is well formed but payers' apps may refuse it or show it oddly.
struct Finding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    std::string object;     // the object it is about: "54", "62-05"; "código" for the whole text
    std::string message;    // plain Portuguese
};

// A PIX payment code read back: its objects, what they mean, and what is wrong with it.
struct BrCode {
    std::string text;
    std::vector<DataObject> objects;     // top level, templates with their children
    std::vector<Finding> findings;       // errors and warnings in the order found

    bool dynamic = false;                // the payment is fetched from a URL, not given by a key
    bool singleUse = false;              // point of initiation "12": to be paid once
    bool lengthsInCharacters = false;    // lengths count characters, not UTF-8 bytes
    std::string key;                     // empty when absent
    PixKeyKind keyKind = PixKeyKind::Unknown;
    std::string url;                     // empty when absent
    std::optional<std::string> amount;   // as written in the code, e.g. "1234.56"
    std::string name;
    std::string city;
    std::string referenceLabel;
    std::string description;
    std::vector<std::string> otherObjects; // objects Dovrel does not interpret: "64", "26-04", "80"

    bool valid() const;                  // no errors (warnings allowed)
    int count(Finding::Severity severity) const;
};

// Parses and validates text as an EMV merchant-presented code under the PIX rules.
BrCode readBrCode(std::string_view text);

// "R$ 1.234,56" for an amount written as digits with a point and up to two decimals;
// nothing for any other text.
std::optional<std::string> formatReais(std::string_view amount);
