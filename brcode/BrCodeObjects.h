#pragma once

#include <span>
#include <string_view>

// What the PIX arrangement says about each top-level identifier.
struct ObjectRule {
    std::string_view firstId;
    std::string_view lastId;
    std::string_view name;       // Portuguese, as the user reads it
    bool mandatory;
    bool isTemplate;             // its value is a chain of objects
};

// The rule covering id, or nullptr for an identifier the PIX arrangement does not use.
const ObjectRule* findObjectRule(std::string_view id);

// Every rule, in code order.
std::span<const ObjectRule> objectRules();
