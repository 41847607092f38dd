#include "tracefile/sorcrc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tracefile/sorfile.h"

namespace {
uint16_t Crc(const std::string& s) {
    return SorCrc16(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size()));
}
}  // namespace

TEST(SorCrc16, KnownVectors) {
    EXPECT_EQ(Crc(""), 0xFFFF);
    EXPECT_EQ(Crc("abc"), 0x514A);
    EXPECT_EQ(Crc("123456789"), 0x29B1);
    const std::string abc = "abc";
    EXPECT_EQ(CSorFile::SorCrc16(reinterpret_cast<const uint8_t*>(abc.data()), 3), 0x514A);
}

TEST(SorCrc16, TableFormMatchesTheBitwiseAlgorithmAtEveryLengthAndOffset) {
    std::mt19937 rng(7);
    std::vector<uint8_t> data(4099);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    for (uint32_t len = 0; len < 40; ++len)
        for (uint32_t off = 0; off < 8; ++off)
            ASSERT_EQ(SorCrc16(data.data() + off, len), SorCrc16Bitwise(data.data() + off, len))
                << len << " " << off;
    EXPECT_EQ(SorCrc16(data.data(), 4099), SorCrc16Bitwise(data.data(), 4099));
}
