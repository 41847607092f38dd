#pragma once
// Subnet masks: the address a mask box holds, made into a contiguous mask.
#include <array>
#include <cstdint>

namespace controls {

// Keeps the leading run of 1-bits (from the most significant bit down to the
// first 0-bit) and clears every bit after it.
std::uint32_t NormaliseSubnetMask(std::uint32_t mask);

// Four address fields, the first in the most significant byte. A blank field
// is given as -1 and counts as 0; values are taken modulo 256.
std::uint32_t AddressFromFields(const std::array<int, 4>& fields);
std::array<int, 4> FieldsFromAddress(std::uint32_t address);

}  // namespace controls
