// An event added inside an event of another maker's file, between its start
// and the end its file marks, as the user does it: the file opened, marker 1
// clicked there and Add Event pressed (with the threshold pass the window
// runs after it). The new event and the slope of the section it splits are
// all that change: every other event keeps the end, loss, reflectance, type
// and total loss its file gave, on screen and in a save.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "events/limitfixture.h"
#include "events/makerfile.h"
#include "support/launchcablesor.h"

namespace {

// One trace of another maker: 0.2 dB/km of fibre from 30 dB with a little
// ripple behind a launch pulse; each event a step of its loss at its start,
// a reflective one (reflectance below 0) a peak of 4 dB for six samples
// dying away by its end; past the last event's end (the fibre's end) a 2 dB
// floor.
struct MakerTrace {
    const char* what;
    int32_t userOffset;  // 100 ps from the first data point to the file's zero
    struct Event {
        const char* code;
        int start, end;  // samples
        double loss, reflectance;
    };
    std::vector<Event> events;

    double Db(int i) const {
        const Event& last = events.back();
        if (i >= last.end) return 2.0 + 0.05 * (i % 3);
        if (i < 10) return 35.0;
        double v = 30.0 - 0.0002 * i * 5.1 + 0.004 * ((i * 7) % 5 - 2);
        for (const Event& e : events) {
            if (i < e.start) continue;
            v -= e.loss;
            if (e.reflectance == 0.0) continue;
            if (i < e.start + 6)
                v += 4.0;
            else if (i < e.end)
                v += 4.0 * std::exp(-(i - e.start - 5) / 3.0);
        }
        return v;
    }

    std::vector<uint8_t> Bytes() const {
        LaunchCableSor f;
        f.userOffset = userOffset;
        f.events.clear();
        std::vector<int32_t> ends;
        // 250 x 100 ps per sample; times count from the file's zero.
        for (const Event& e : events) {
            f.events.push_back({e.code, static_cast<uint32_t>(e.start * 250 - userOffset),
                                static_cast<int16_t>(std::lround(e.loss * 1000)),
                                static_cast<int32_t>(std::lround(e.reflectance * 1000))});
            ends.push_back(e.end * 250 - userOffset);
        }
        f.storedLevels = makerfile::Stored(2000, [this](int i) { return Db(i); });
        return makerfile::WithEndMarkers(f.Bytes(), ends);
    }
};

const MakerTrace kTraces[] = {
    {"a connector and two splices",
     0,
     {{"1F9999", 300, 330, 0.5, -40.0},
      {"0F9999", 450, 475, 0.2, 0.0},
      {"0F9999", 560, 585, 0.3, 0.0},
      {"1E9999", 1600, 1625, 0.0, -20.0}}},
    {"behind a launch cable",
     24641,
     {{"1F9999", 99, 125, 0.5, -45.0},
      {"0F9999", 499, 525, 0.3, 0.0},
      {"1E9999", 1559, 1585, 0.0, -20.0}}},
    {"a gainer behind a launch cable",
     24641,
     {{"1F9999", 99, 125, -0.215, -45.0},
      {"0F9999", 499, 525, 0.3, 0.0},
      {"1E9999", 1559, 1585, 0.0, -20.0}}},
};

// The KeyEvents records of a saved file, 43 bytes each after the ID and
// the count (the files' comments are empty).
std::vector<std::vector<uint8_t>> KeyEventRecords(const std::vector<uint8_t>& file) {
    const size_t key = makerfile::BlockStart(file, "KeyEvents");
    const int count = file[key + 10] | file[key + 11] << 8;
    std::vector<std::vector<uint8_t>> records;
    for (int k = 0; k < count; ++k) {
        const auto at = file.begin() + static_cast<long>(key + 12 + 43 * k);
        records.emplace_back(at, at + 43);
    }
    return records;
}

class MakerAddEvent : public LimitDialogTest {
protected:
    std::vector<uint8_t> Saved(const std::string& name) {
        const std::string path = folder.Path(name);
        EXPECT_EQ(view->WriteSorFile(path), 1);
        const std::string bytes = TempProgramFolder::ReadFile(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};

TEST_F(MakerAddEvent, AnEventAddedInsideAnotherChangesNoOtherEvent) {
    for (const MakerTrace& trace : kTraces) {
        for (size_t e = 0; e < trace.events.size(); ++e) {
            SCOPED_TRACE(std::string(trace.what) + ", inside event " + std::to_string(e));
            TearDown();
            SetUp();
            // Every event listed, whatever its values.
            SetLimit("SPLICELIMIT", "ALL");
            SetLimit("SLOPELIMIT", "ALL");
            OpenFileBytes(trace.Bytes(), "maker.sor");
            const TraceSlot& slot = theApp.CurrentSlot();
            const int count = slot.nEventCount;
            ASSERT_EQ(count, static_cast<int>(trace.events.size()));
            const std::vector<TraceEvent> before(slot.Events.begin(), slot.Events.begin() + count);
            const auto savedBefore = KeyEventRecords(Saved("before.sor"));
            const TraceEvent& inside = before[e];
            ASSERT_EQ(inside.wEndPoint, trace.events[e].end);

            const int at = PlaceMarker1((inside.wPoint + inside.wEndPoint) / 2);
            ASSERT_GT(at, inside.wPoint);
            ASSERT_LT(at, inside.wEndPoint);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(slot.nEventCount, count + 1);
            const int added = static_cast<int>(e) + 1;
            ASSERT_EQ(slot.Events[added].wPoint, at);
            EXPECT_EQ(slot.Events[added].bUserAdded, 1);
            const auto savedAfter = KeyEventRecords(Saved("after.sor"));
            ASSERT_EQ(savedAfter.size(), savedBefore.size() + 1);
            if (added == count) {
                EXPECT_EQ(slot.Events[added].byType, 3) << "the added event ends the fibre";
                EXPECT_EQ(savedAfter[added][15], 'E');
            }

            for (int j = 0; j < count; ++j) {
                SCOPED_TRACE("event " + std::to_string(j));
                const int now = j < added ? j : j + 1;
                const TraceEvent& was = before[j];
                const TraceEvent& is = slot.Events[now];
                EXPECT_EQ(is.wPoint, was.wPoint);
                EXPECT_EQ(is.wEndPoint, was.wEndPoint);
                EXPECT_EQ(is.dDistance, was.dDistance);
                EXPECT_EQ(is.fSpliceLoss, was.fSpliceLoss);
                EXPECT_EQ(is.fReflectance, was.fReflectance);
                EXPECT_EQ(is.fTotalLoss, was.fTotalLoss);
                // Every type stays but the fibre end's when the event is
                // added behind its start: the added event is then the
                // trace's last, the fibre end a save writes, and the former
                // end takes the type its reflectance gives.
                const bool formerEnd = added == count && j == count - 1;
                EXPECT_EQ(is.byType, formerEnd ? (was.fReflectance < -10.0f ? 1 : 2) : was.byType);
                // The section the new event splits is the next event's.
                const bool split = now == added + 1;
                if (!split) {
                    EXPECT_EQ(is.fSlope, was.fSlope);
                    EXPECT_EQ(is.fSection, was.fSection);
                }
                // Its record in a save: number, time, loss, reflectance,
                // code, technique and markers as before (the attenuation,
                // bytes 6-7, aside where the slope is the split one's; the
                // number, bytes 0-1, follows its place).
                std::vector<uint8_t> a = savedBefore[j], b = savedAfter[now];
                if (split) a[6] = b[6], a[7] = b[7];
                // The former end's code, bytes 14-19, without its end mark.
                if (formerEnd) {
                    EXPECT_EQ(std::string(b.begin() + 14, b.begin() + 20), "1F9999");
                    std::copy(b.begin() + 14, b.begin() + 20, a.begin() + 14);
                }
                a[0] = b[0], a[1] = b[1];
                EXPECT_TRUE(a == b);
            }
        }
    }
}

}  // namespace
