/*
 * Holds the SOR checksum to known results, then compares its faster forms with SorCrc16Bitwise,
 * the plain algorithm taken as the reference. The fixed vectors are needed as well, because
 * comparing two forms cannot show a mistake that both share. The random bytes come from a fixed
 * seed, so a failing length and offset come back on the next run.
 */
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
    // With no bytes the result is the start value, 0xFFFF and not 0.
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
    // 4099 is 8 * 512 + 3, so a long run is also checked with a tail shorter than a word.
    EXPECT_EQ(SorCrc16(data.data(), 4099), SorCrc16Bitwise(data.data(), 4099));
}

// Every fast form against the bit-by-bit algorithm: all lengths around the
// folding's block and stride edges, every alignment of a 16-byte load, random
// lengths up to a large file, and contents that are random, all ones (where a
// missed initial value shows) and all zeros.
TEST(SorCrc16, FastFormsMatchTheBitwiseAlgorithm) {
    std::mt19937 rng(7);
    std::vector<uint8_t> random(150000);
    for (auto& b : random) b = static_cast<uint8_t>(rng());
    const std::vector<uint8_t> ones(2000, 0xFF), zeros(2000, 0);
    const std::vector<uint8_t>* contents[] = {&random, &ones, &zeros};

    struct Form {
        const char* name;
        SorCrcForm form;
    };
    std::vector<Form> forms = {{"table", SorCrcForm::Table}};
    // A form this machine cannot run is left out of the list, so its absence is no failure.
    if (SorCrc16FormAvailable(SorCrcForm::Folded128))
        forms.push_back({"folded 128", SorCrcForm::Folded128});
    if (SorCrc16FormAvailable(SorCrcForm::Folded512))
        forms.push_back({"folded 512", SorCrcForm::Folded512});
    auto crc = [](const Form& f, const uint8_t* p, uint32_t n) {
        return SorCrc16With(f.form, p, n);
    };

    for (const Form& form : forms) {
        for (const std::vector<uint8_t>* data : contents)
            for (uint32_t len = 0; len < 1100; ++len)
                for (uint32_t off : {0u, 1u, 7u, 15u})
                    ASSERT_EQ(crc(form, data->data() + off, len),
                              SorCrc16Bitwise(data->data() + off, len))
                        << form.name << " length " << len << " offset " << off;
        // The longest length at the largest offset ends at byte 149,063, inside the 150,000. The
        // generator runs on from form to form, so the forms do not share one set of lengths.
        std::uniform_int_distribution<uint32_t> length(600, 149000), offset(0, 63);
        for (int i = 0; i < 40; ++i) {
            const uint32_t len = length(rng), off = offset(rng);
            ASSERT_EQ(crc(form, random.data() + off, len),
                      SorCrc16Bitwise(random.data() + off, len))
                << form.name << " length " << len << " offset " << off;
        }
    }
}
