#include "tracefile/sorlevels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Every level at scales that divide exactly, that do not, and at the ends of
// the range; counts that leave one to seven samples after the wide steps, and
// an output that is not aligned. The result must be the exact quotient, to
// the bit.
TEST(SorLevels, EveryValueConvertsToTheExactQuotient) {
    std::vector<uint16_t> values(65536 + 7);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>(i * 40503u);
    std::vector<double> out(values.size() + 1);
    for (double scale : {1.0, 3.0, 7.0, 1000.0, 1001.0, 40000.0, 65535.0})
        for (uint32_t count : {0u, 1u, 7u, 8u, 9u, 15u, 65535u, 65536u + 7u}) {
            std::fill(out.begin(), out.end(), -1.0);
            SorLevelsToDb(values.data(), count, scale, out.data() + 1);
            for (uint32_t j = 0; j < count; ++j) {
                const double expected = (65535.0 - values[j]) / scale;
                ASSERT_EQ(std::memcmp(&out[j + 1], &expected, sizeof expected), 0)
                    << "scale " << scale << " count " << count << " at " << j;
            }
            EXPECT_EQ(out[0], -1.0);
            if (count + 1 < out.size()) {
                EXPECT_EQ(out[count + 1], -1.0) << "wrote past the end";
            }
        }
}
