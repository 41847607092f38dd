#pragma once
// The instrument models the program tells apart.
#include <string_view>

// True for the two model words of the SK7710 family, "SK7710" and "RM5400"
// (exact comparison). Their traces use the family's range names, dead-zone
// ranges and thresholds; every other model is a plain instrument.
inline bool IsSkModel(std::string_view model) {
    return model == "SK7710" || model == "RM5400";
}
