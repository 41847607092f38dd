// Contiguous subnet masks from whatever the user typed.
#include "controls/subnetmask.h"

namespace controls {

std::uint32_t NormaliseSubnetMask(std::uint32_t mask) {
    std::uint32_t kept = 0;
    for (std::uint32_t bit = 0x80000000u; bit != 0 && (mask & bit) != 0; bit >>= 1) kept |= bit;
    return kept;
}

std::uint32_t AddressFromFields(const std::array<int, 4>& fields) {
    std::uint32_t address = 0;
    for (int field : fields) {
        // Cut to one byte before joining, so 256 counts as 0 and cannot spill into the field
        // before it.
        address = (address << 8) | static_cast<std::uint32_t>(field < 0 ? 0 : field & 0xFF);
    }
    return address;
}

std::array<int, 4> FieldsFromAddress(std::uint32_t address) {
    return {static_cast<int>(address >> 24), static_cast<int>((address >> 16) & 0xFF),
            static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF)};
}

}  // namespace controls
