// A bent section behind a splice that lies within a connector's tail reach:
// the connector's tail is fast (down to the fibre within 2-15 m), the splice
// 40-200 m behind it, and behind the splice the fibre's fall eases from
// 0.6 to 0.2 dB/km over 300 m (0.43 dB/km over the section's 280 m, as a
// real 1550 nm file's section behind a splice). Behind a splice there is no tail to
// wait for: an event added 110-250 m behind the splice saves its own
// section's least-squares line, within 0.15 dB/km, and Delete Event of the
// splice fits the section over it on its fibre. 0.32 m a sample, the noise
// of such a file (0.023-0.030 dB, 0.66-0.81 from sample to sample).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "events/eventedit.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/openedtrace.h"

using eventedit::EditResult;
using namespace madetrace;

namespace {

class BendBehindSplice : public OpenedTraceTest {
protected:
    std::vector<double> Saved() {
        reader.BuildSorFile();
        return SavedSlopes(g_SorWriteBuffer);
    }
};

}  // namespace

TEST_F(BendBehindSplice, KeepsItsOwnSlopeBehindAFastConnector) {
    std::mt19937 gen(174);
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    std::vector<std::string> faults;
    for (const double gap : {40.0, 80.0, 150.0, 200.0})
        for (int draw = 0; draw < 2; ++draw) {
            const double rms = uniform(0.023, 0.030);
            const auto seed = static_cast<uint32_t>(gen());
            MadeTrace c{
                "",   static_cast<uint32_t>(std::lround(0.32 * 1.468 / 299792458.0 / 1e-14)),
                0,    15500,
                0.19, rms,
                rms,  seed,
                1.0,  0.0,
                0,    {}};
            c.lag1 = uniform(0.66, 0.81);
            c.lag3 = c.lag1 * c.lag1 * c.lag1;
            const double m = MadeFile{c}.Metres();
            const auto at = [m](double metres) {
                return static_cast<int>(std::lround(metres / m));
            };
            c.launchSlowTau = 4.0 / m;
            // The connector's tail: 0.3 dB of it gone within 2-15 m.
            MadeEvent con{at(1200.0), 0.5, 5.0};
            con.slow = 0.3;
            con.slowTau = uniform(2.0, 15.0) / m / std::log(31.0);
            const int splice = con.at + at(gap), next = splice + at(280.0);
            c.events = {con, {splice, 0.04}, {next, 0.1}, {next + at(2000.0), 0.0, 5.0, 5}};
            c.points = c.events.back().at + at(300.0);
            // Behind the splice the fall eases from 0.41 dB/km more than the
            // fibre's to none over 300 m.
            c.easeAt = splice;
            c.easeDbKm = 0.41;
            c.easeOver = at(300.0);
            const MadeFile f{c};
            const std::vector<double> stored = f.Stored();
            OpenBytes("bend.sor", f.Bytes());
            ASSERT_FALSE(HasFatalFailure());
            // The section's line from its first 20 m on, the step of an
            // event inside it put back.
            const auto line = [&](double slope, int a, int b) {
                std::vector<double> fibre = stored;
                for (const MadeEvent& e : c.events)
                    if (e.at > a && e.at < b)
                        for (int i = e.at; i < b; ++i) fibre[static_cast<size_t>(i)] += e.loss;
                for (int from = a; from <= a + at(20.0); ++from)
                    if (std::fabs(slope - LeastSquaresSlope(fibre, from, b, m)) <= 0.15)
                        return std::string();
                char buf[120];
                std::snprintf(buf, sizeof buf, "%.3f for the line's %.3f", slope,
                              LeastSquaresSlope(fibre, a, b, m));
                return std::string(buf);
            };
            char what[120];
            std::snprintf(what, sizeof what,
                          "seed %u, the splice %.0f m behind the connector: ", seed, gap);
            const int from = std::max<int>(splice, loaded.Events[1].wEndPoint);
            for (const double behind : {110.0, 150.0, 200.0, 250.0}) {
                Reopen();
                const int pos = splice + at(behind);
                if (Edit(true, pos) != EditResult::Done || IndexAt(pos) != 2) {
                    faults.push_back(what + std::string("nothing added ") + std::to_string(behind) +
                                     " m behind the splice");
                    continue;
                }
                const std::string fault = line(Saved()[2], from, pos);
                if (!fault.empty())
                    faults.push_back(what + std::string("an add ") +
                                     std::to_string(static_cast<int>(behind)) +
                                     " m behind the splice saves " + fault);
            }
            Reopen();
            ASSERT_EQ(Edit(false, loaded.Events[1].wPoint), EditResult::Done);
            ASSERT_EQ(Slot().Events[1].wPoint, next);
            const int a = std::max<int>(con.at, loaded.Events[0].wEndPoint) + at(15.0);
            const std::string fault = line(Saved()[1], a, next);
            if (!fault.empty())
                faults.push_back(std::string(what) + "the splice deleted saves " + fault);
        }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " slopes off their section's line:\n" << all;
}
