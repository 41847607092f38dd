#pragma once
// The instrument models the program tells apart.
#include <string_view>

// True for the two model words of the SK7710 family, "SK7710" and "RM5400"
// (exact comparison). Their traces use the family's range names, dead-zone
// ranges and thresholds; every other model is a plain instrument.
inline bool IsSkModel(std::string_view model) {
    return model == "SK7710" || model == "RM5400";
}

// True for the model words the program knows an instrument by (exact
// comparison). A connected instrument is named only by one of them: any
// other text may be a part of one, and a part of "SK7710" would pass for a
// plain instrument.
inline bool IsKnownModel(std::string_view model) {
    return IsSkModel(model) || model == "RM5100" || model == "RM6100";
}
