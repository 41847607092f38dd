// A distance offset typed finer than the 0.1 m a saved file holds, in either
// threshold dialog, on the family's own file: OK takes it rounded to 0.1 m
// (halves away from zero; one already in 0.1 m as typed), stores and shows
// it so, every row is listed that far nearer, and Save SOR and File > Open
// of the save list every row, the summary and the offset alike; saving the
// reopened file gives the same bytes. A negative offset is refused as one
// beyond the range. The loss offset taken with a distance offset is held in
// the 0.001 dB a save writes, so the summary shown is the reopened save's.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "events/editreport.h"
#include "events/limitfixture.h"
#include "events/longhaul.h"
#include "events/pagelimit.h"
#include "events/pagelimitsk7710.h"

using namespace editreport;
using namespace pagelimit;

namespace {

// The newest family's file of the long-haul trace (4.08 m a sample, fibre of
// 0.34 dB/km): its own data block places the events and gives the end's
// total loss, endTotal.
std::vector<uint8_t> NewestFamilyFile(float endTotal) {
    SorSpec s;
    s.points = longhaul::StoredLevels(longhaul::kLongHaul);
    s.pulseNs = 100;
    Rm6Spec r;
    r.wavelength = 0;
    r.pulse = 4;
    r.range = 3;
    r.points = 3000;
    r.step = 1;
    r.groupIndex = 146750;
    r.factor = 1.0f;
    r.fiberStart = 8;
    const int at[] = {300, 900, 1700, 2500};
    const float splice[] = {0.45f, 0.12f, 0.55f, 0.0f};
    const float refl[] = {-45.0f, 0.0f, -38.0f, -31.0f};
    for (int k = 0; k < 4; ++k) {
        Rm6EventSpec e;
        e.type = static_cast<uint8_t>(k == 3 ? 3 : k == 1 ? 2 : 1);
        e.start = static_cast<uint16_t>(at[k]);
        e.end = static_cast<uint16_t>(at[k] + 12);
        e.values[0] = splice[k];
        e.values[1] = refl[k];
        e.values[2] = 0.34f;
        e.values[4] = k == 3 ? endTotal : 0.5f * (k + 1);
        r.events.push_back(e);
        s.events.push_back({k == 3   ? "1E9999"
                            : k == 1 ? "0F9999"
                                     : "1F9999",
                            static_cast<uint32_t>(at[k] * 200), 340,
                            static_cast<int16_t>(std::lround(splice[k] * 1000)),
                            static_cast<int32_t>(std::lround(refl[k] * 1000)),
                            static_cast<uint16_t>(k + 1)});
    }
    auto blocks = StandardBlocks(s);
    blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
    return BuildSor(blocks);
}

class OffsetTenths : public LimitDialogTest {
protected:
    std::vector<std::string> Summary() {
        return {Slot().strTotalLength, Slot().strTotalLoss, Slot().strAverageLoss};
    }
    // Each listed row's distance (km) against the event's own distance less
    // the offset in metres.
    void ExpectRowsNearerBy(double metres) {
        const platform::CListCtrl list = EventList();
        int row = 0;
        for (int k = 0; k < Slot().nEventCount; ++k) {
            if (Slot().Events[k].bShown != 1) continue;
            const double listed = std::strtod(list.GetItemText(row++, 2).c_str(), nullptr);
            EXPECT_NEAR(listed, (Slot().Events[k].dDistance - metres) / 1000.0, 6e-6)
                << "row " << row;
        }
        EXPECT_EQ(row, list.GetItemCount());
    }
};

}  // namespace

TEST_F(OffsetTenths, TheOffsetIsTakenInTheTenthsOfAMetreTheSaveHolds) {
    struct Typed {
        const char* text;
        const char* taken;  // stored and shown; nullptr: refused
    };
    const Typed typed[] = {{"0.05", "0.1"},      {"0.26", "0.3"},    {"1.23", "1.2"},
                           {"0.04", "0.0"},      {"0.15", "0.2"},    {"0.35", "0.4"},
                           {"999.96", "1000.0"}, {"500", "500"},     {"12.3", "12.3"},
                           {"-0.05", nullptr},   {"-0.04", nullptr}, {"-0", "0.0"},
                           {"-0.00", "0.0"}};
    for (const char* model : {"RM6100", "SK7710"})
        for (const Typed& t : typed) {
            // Events in front of the offset shown, or not, by turns.
            const bool display = (&t - typed) % 2 == 0;
            SCOPED_TRACE(std::string(model) + ", offset " + t.text +
                         (display ? ", negative events shown" : ""));
            TearDown();
            SetUp();
            OpenFileBytes(longhaul::FamilyFile(model), "file.sor");
            const std::vector<std::string> loaded = Rows(EventList());
            const std::string ini = Ini();
            // The two dialogs give their offset controls the same ids.
            const int dialog = Run([&](platform::CDialog& d) {
                if (!Checked(d, IDC_OFFSET_CHECK)) d.Click(IDC_OFFSET_CHECK);
                d.SetItemText(IDC_OFFSET_EDIT, t.text);
                d.SetCheck(IDC_NEGATIVE_CHECK,
                           display ? platform::BST_CHECKED : platform::BST_UNCHECKED);
                d.Click(IDC_LIMIT_OK);
                EXPECT_EQ(d.IsEnded(), t.taken != nullptr);
                if (!t.taken) {
                    EXPECT_EQ(messages.Texts(),
                              (std::vector<std::string>{
                                  "Data entered is over limited, please reenter the data. "
                                  "Range:0.00~~1000.00"}));
                    EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), "0.0");
                }
            });
            EXPECT_EQ(dialog,
                      std::string(model) == "SK7710" ? int{pagelimitsk7710::IDD} : int{IDD});
            if (!t.taken) {
                EXPECT_EQ(Rows(EventList()), loaded);
                EXPECT_EQ(Ini(), ini);
                continue;
            }
            const double metres = std::strtod(t.taken, nullptr);
            EXPECT_EQ(Limit("EDITDISTANCEEXCURS"), t.taken);
            EXPECT_EQ(Slot().bDistanceOffsetOn, 1);
            ExpectRowsNearerBy(metres);
            const std::string shown = platform::Format("%.1f", metres);
            Run([&](platform::CDialog& d) { EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), shown); });

            const std::vector<std::string> rows = Rows(EventList());
            EXPECT_EQ(Rows(ReportList()), rows);
            const std::vector<std::string> summary = Summary();
            const std::string saved = SaveAs("saved.sor");
            view->OpenSorFile(folder.Path("saved.sor"));
            ASSERT_EQ(view->m_bTraceShown, 1);
            ASSERT_EQ(Slot().strFileName, "saved.sor");
            EXPECT_EQ(Slot().bDistanceOffsetOn, 1);
            EXPECT_EQ(Rows(EventList()), rows);
            EXPECT_EQ(Summary(), summary);
            ExpectRowsNearerBy(metres);
            Run([&](platform::CDialog& d) { EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), shown); });
            EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
            EXPECT_EQ(messages.Count(), 0u);
        }
}

TEST_F(OffsetTenths, TheLossOffsetIsTakenInTheThousandthsOfADecibelTheSaveHolds) {
    // A distance offset of 5.5 m takes the fibre's loss there, 0.0019 dB,
    // which a save holds as 0.002 dB. The end's total loss (4.55 dB, as a
    // save holds it) puts Ave. Loss between the two: 0.4455 dB/km less
    // 0.000006 with the offset held, 0.000006 more without.
    OpenFileBytes(NewestFamilyFile(4.55f), "file.sor");
    ASSERT_EQ(Slot().strModel, "RM6100");
    Run([&](platform::CDialog& d) {
        if (!Checked(d, IDC_OFFSET_CHECK)) d.Click(IDC_OFFSET_CHECK);
        d.SetItemText(IDC_OFFSET_EDIT, "5.5");
        d.Click(IDC_LIMIT_OK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(Slot().bDistanceOffsetOn, 1);
    EXPECT_EQ(Slot().fLossOffset, 0.002f);
    const std::vector<std::string> summary = {"Total Length: 10.20889km", "Total Loss:    4.55dB",
                                              "Ave.  Loss:   0.445dB/km"};
    EXPECT_EQ(Summary(), summary);
    const std::vector<std::string> rows = Rows(EventList());
    EXPECT_EQ(Rows(ReportList()), rows);

    const std::string saved = SaveAs("saved.sor");
    view->OpenSorFile(folder.Path("saved.sor"));
    ASSERT_EQ(view->m_bTraceShown, 1);
    ASSERT_EQ(Slot().strFileName, "saved.sor");
    EXPECT_EQ(Slot().fLossOffset, 0.002f);
    EXPECT_EQ(Summary(), summary) << "the reopened save's summary";
    EXPECT_EQ(Rows(EventList()), rows);
    EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
    EXPECT_EQ(messages.Count(), 0u);
}

// Another maker's file keeps the zero it was read with: its standard blocks
// have no field for the distance offset or the loss offset taken with it, so
// Save SOR says once, after the save, which of them the file does not keep
// and that it reopens counting from its own zero, which File > Open of the
// save then does. The family's own file keeps both in its own block, without
// a word. A distance offset of 5.5 m on the long-haul fibre (0.34 dB/km)
// takes a loss offset of 0.0019 dB, held as 0.002 dB; one of 0.5 m, 0.0002
// dB, held as none.
TEST_F(OffsetTenths, AnotherMakersFileSavedWithAnOffsetSaysOnceWhatItDoesNotKeep) {
    const struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* offset;
        float lossOffset;
        std::string said;  // after the path; empty: nothing
    } cases[] = {
        {"another maker's file, 5.5 m",
         longhaul::ListingFile(longhaul::kLongHaul, {300, 900, 1700}, 1700), "5.5", 0.002f,
         ": the distance offset of 5.5 m and the loss offset of 0.002 dB are not kept; the file "
         "has no fields for them and reopens counting from its own zero."},
        {"another maker's file, 0.5 m",
         longhaul::ListingFile(longhaul::kLongHaul, {300, 900, 1700}, 1700), "0.5", 0.0f,
         ": the distance offset of 0.5 m is not kept; the file has no field for it and reopens "
         "counting from its own zero."},
        {"the family's own file, 5.5 m", longhaul::FamilyFile("RM6100"), "5.5", 0.002f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenFileBytes(c.file, "file.sor");
        Run([&](platform::CDialog& d) {
            if (!Checked(d, IDC_OFFSET_CHECK)) d.Click(IDC_OFFSET_CHECK);
            d.SetItemText(IDC_OFFSET_EDIT, c.offset);
            d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_UNCHECKED);
            d.Click(IDC_LIMIT_OK);
            EXPECT_TRUE(d.IsEnded());
        });
        const float metres = std::strtof(c.offset, nullptr);
        ASSERT_EQ(Slot().bDistanceOffsetOn, 1);
        ASSERT_EQ(Slot().fDistanceOffset, metres);
        ASSERT_EQ(Slot().fLossOffset, c.lossOffset);
        const std::vector<std::string> summary = Summary();
        EXPECT_TRUE(messages.Texts().empty());

        SaveAs("saved.sor");
        const std::vector<std::string> said =
            c.said.empty() ? std::vector<std::string>{}
                           : std::vector<std::string>{folder.Path("saved.sor") + c.said};
        EXPECT_EQ(messages.Texts(), said);
        messages.Clear();
        view->OpenSorFile(folder.Path("saved.sor"));
        ASSERT_EQ(view->m_bTraceShown, 1);
        ASSERT_EQ(Slot().strFileName, "saved.sor");
        if (c.said.empty()) {
            EXPECT_EQ(Slot().bDistanceOffsetOn, 1);
            EXPECT_EQ(Slot().fDistanceOffset, metres);
            EXPECT_EQ(Slot().fLossOffset, c.lossOffset);
            EXPECT_EQ(Summary(), summary) << "the reopened save's summary";
        } else {
            // As the message says: no offset, the distances from the file's
            // own zero.
            EXPECT_EQ(Slot().bDistanceOffsetOn, 0);
            EXPECT_NE(Summary(), summary) << "the reopened save's summary";
        }
        EXPECT_EQ(messages.Count(), 0u);
    }
}
