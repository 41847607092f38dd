#pragma once
// The instrument models the program tells apart.
#include <algorithm>
#include <array>
#include <string_view>

// The model words the program knows an instrument by: the SK7710 family's
// two, then the plain instruments of the newer and the older family.
inline constexpr std::array<std::string_view, 4> kKnownModels{"SK7710", "RM5400", "RM6100",
                                                              "RM5100"};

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
    return std::find(kKnownModels.begin(), kKnownModels.end(), model) != kKnownModels.end();
}
