#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One EMV data object: a two-digit identifier, a two-digit length and a value.
// A template's value is itself a chain of objects, held in `children`.
struct DataObject {
    std::string id;
    std::string value;
    std::size_t offset = 0;              // where the identifier starts in the whole code
    std::vector<DataObject> children;    // parsed only for templates
};

// Where and why a chain of objects could not be read.
struct TlvFault {
    std::size_t offset = 0;
    std::string id;                      // the broken object's identifier, empty when unreadable
    std::string message;                 // Portuguese, for the user
};

struct TlvChain {
    std::vector<DataObject> objects;     // the objects read before any fault
    std::optional<TlvFault> fault;
};

// What a length counts: UTF-8 bytes, or characters as the EMV format says. Generators
// differ once a value holds text outside ASCII.
enum class LengthUnit { Bytes, Characters };

// Reads text as a chain of objects; offsets are counted from base, in bytes.
TlvChain parseTlv(std::string_view text, std::size_t base = 0, LengthUnit unit = LengthUnit::Bytes);

// The characters of a UTF-8 text: every byte that does not continue a sequence.
std::size_t characterCount(std::string_view text);
