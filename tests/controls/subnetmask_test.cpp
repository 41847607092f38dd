/*
 * Sends masks of four fields through packing into an address, cutting to the leading run of one
 * bits, and unpacking, so each row checks all three functions together.
 */
#include "controls/subnetmask.h"

#include <gtest/gtest.h>

using controls::AddressFromFields;
using controls::FieldsFromAddress;
using controls::NormaliseSubnetMask;

TEST(SubnetMask, KeepsTheLeadingRunOfOnes) {
    const struct {
        std::array<int, 4> in, out;
    } cases[] = {
        {{255, 255, 0, 255}, {255, 255, 0, 0}}, {{255, 254, 255, 0}, {255, 254, 0, 0}},
        {{0, 255, 255, 255}, {0, 0, 0, 0}},     {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{-1, -1, -1, -1}, {0, 0, 0, 0}},  // empty box
        {{255, -1, 255, 0}, {255, 0, 0, 0}},    {{255, 255, 255, 254}, {255, 255, 255, 254}},
        {{128, 0, 0, 1}, {128, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldsFromAddress(NormaliseSubnetMask(AddressFromFields(c.in))), c.out)
            << c.in[0] << '.' << c.in[1] << '.' << c.in[2] << '.' << c.in[3];
    }
}
