// Every file the same whatever its slot held before: each file of a set (the
// family's own in each format and step, other makers' with and without a
// launch cable, with a gainer, at an off-table pulse width and at 850 nm,
// files without events, a flat trace whose added reflection has no level to
// measure) is opened into the slot that every other one held, as the sixth
// file of a full trace list, and read again into its own slot over every
// other one. Each time it shows, prints on the report's first page and saves,
// through the threshold pass, an added and a deleted event and an offset,
// exactly what it shows, prints and saves opened first in a program just
// started.
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "events/fixturefiles.h"
#include "events/limitfixture.h"
#include "events/makerfile.h"
#include "events/pagelimit.h"
#include "platform/core/timing.h"
#include "platform/print/printsettings.h"
#include "support/pdfwords.h"
#include "tracefile/sorfixtures.h"

using namespace fixturefiles;

namespace {

// Opens in an order in which each file follows every other at least once.
std::vector<int> OrderOfOpens(int n) {
    std::vector<int> order;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            order.push_back(a);
            order.push_back(b);
        }
    order.push_back(0);
    return order;
}

// How a file comes into a slot that held another.
enum class Into {
    SixthFile,  // a full list: the oldest drops, the newest takes the last slot
    ReadAgain,  // its path open already: the file on disk read again
};

// Each case walks one part of the order: the parts overlap by one open so
// that every step of the whole order is walked by one case.
constexpr int kParts = 3;

struct Case {
    Into into;
    int part;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.into == Into::SixthFile ? "SixthFile" : "ReadAgain") +
           std::to_string(info.param.part);
}

class SlotHistory : public LimitDialogTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        LimitDialogTest::SetUp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::None);
        platform::SetTimeScaleForTests(0.0);
        // Every event listed, and the offset the dialog stores below.
        SetLimit("SPLICELIMIT", "ALL");
        SetLimit("SLOPELIMIT", "ALL");
        SetLimit("CHECKDISTANCEEXCURS", "Y");
        SetLimit("EDITDISTANCEEXCURS", "1000");
        SetLimit("CHECKDISTANCEMIN", "Y");
    }
    void TearDown() override {
        platform::SetTimeScaleForTests(1.0);
        LimitDialogTest::TearDown();
        platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
    }

    // A program just started, as SetUp leaves it.
    void Restart() {
        gui.reset();
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
    }

    void OpenAs(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = folder.Path(name);
        ASSERT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
        view->OpenSorFile(path);
        ASSERT_EQ(view->m_bTraceShown, 1) << name;
        ASSERT_EQ(theApp.CurrentSlot().strFileName, name);
    }

    // What the view, its legend and the event list show.
    void NoteShown(std::vector<std::string>& seen, const std::string& stage) {
        const TraceSlot& s = theApp.CurrentSlot();
        for (int id : {IDC_WAVE_WAVELENGTH, IDC_WAVE_PULSEWIDTH, IDC_WAVE_RANGE,
                       IDC_WAVE_REFRACTIVE, IDC_WAVE_TOTAL_LENGTH})
            seen.push_back(stage + ": " + view->ItemText(id));
        seen.push_back(stage + ": " + s.strTotalLength + " | " + s.strTotalLoss + " | " +
                       s.strAverageLoss);
        platform::CListCtrl list = EventList();
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::string row = stage + " row:";
            for (int c = 0; c < 8; ++c) row += " " + list.GetItemText(r, c);
            seen.push_back(row);
        }
    }

    // The words of the report's first page as File / Print Direct prints it
    // (its Test Condition box, picture and event table), the file's own name
    // written as "<file>".
    void NotePrinted(std::vector<std::string>& seen, const std::string& name) {
        const std::string pdf = folder.Path("printed.pdf");
        std::remove(pdf.c_str());
        printer.AnswerPdf(pdf);
        view->OnCmdMsg(ID_FILE_PRINT_DIRECT);
        const std::vector<pdfwords::Word> words = pdfwords::Words(pdf, 1);
        EXPECT_NE(pdfwords::Find(words, "Condition"), nullptr);
        for (const pdfwords::Word& w : words) {
            std::string text = w.text;
            if (const size_t at = text.find(name); at != std::string::npos)
                text.replace(at, name.size(), "<file>");
            seen.push_back(platform::Format("printed %.2f %.2f ", w.x0, w.y0) + text);
        }
    }

    // The file just opened as name, printed, then an event added on clean
    // fibre and one near the trace's end, the splice at 450 deleted, a save,
    // and the threshold dialog's offset of 1,000 m taken; everything shown
    // and printed and the saved bytes.
    std::vector<std::string> Examine(const Fixture& f, const std::string& name) {
        std::vector<std::string> seen;
        NoteShown(seen, "opened");
        NotePrinted(seen, name);
        for (int at : {f.addAt, f.points - 6}) {
            const int landed = PlaceMarker1(at);
            seen.push_back("marker " + std::to_string(landed));
            view->Click(IDC_WAVE_ADD_EVENT);
            NoteShown(seen, "added at " + std::to_string(at));
        }
        PlaceMarker1(450);
        view->Click(IDC_WAVE_DELETE_EVENT);
        NoteShown(seen, "deleted");
        const std::string saved = folder.Path("saved.sor");
        EXPECT_EQ(view->WriteSorFile(saved), 1);
        const std::string bytes = TempProgramFolder::ReadFile(saved);
        for (size_t at = 0; at < bytes.size(); at += 32) {
            std::string hex = "saved at " + std::to_string(at) + ":";
            for (size_t b = at; b < at + 32 && b < bytes.size(); ++b)
                hex += platform::Format(" %02x", static_cast<uint8_t>(bytes[b]));
            seen.push_back(hex);
        }
        Run([](platform::CDialog& d) { d.Click(pagelimit::IDC_LIMIT_OK); });
        seen.push_back("offset loss " + std::to_string(theApp.CurrentSlot().fLossOffset));
        NoteShown(seen, "offset");
        return seen;
    }

    // The first difference, named.
    static std::string FirstDifference(const std::vector<std::string>& want,
                                       const std::vector<std::string>& got) {
        for (size_t i = 0; i < want.size() && i < got.size(); ++i)
            if (want[i] != got[i]) return "want \"" + want[i] + "\"\n got \"" + got[i] + "\"";
        return want.size() == got.size() ? std::string()
                                         : "lengths " + std::to_string(want.size()) + " and " +
                                               std::to_string(got.size());
    }

    PrinterDialog printer;
};

}  // namespace

TEST_P(SlotHistory, EveryFileAfterEveryOtherEqualsItOpenedFirst) {
    const Case c = GetParam();
    const std::vector<Fixture> files = Fixtures();
    const int n = static_cast<int>(files.size());
    // Each file opened first in a program just started. The walk below does
    // the same edits again in this process, so a value that hangs on the
    // process (a draw from a shared generator, say) differs there.
    std::vector<std::vector<std::string>> first(files.size());
    for (int k = 0; k < n; ++k) {
        Restart();
        const std::string name = files[k].name + ".sor";
        OpenAs(name, files[k].bytes);
        first[k] = Examine(files[k], name);
        ASSERT_EQ(messages.Count(), 0u) << files[k].name;
        ASSERT_GT(first[k].size(), 30u);
    }

    // This case's part of the order.
    const std::vector<int> whole = OrderOfOpens(n);
    const size_t steps = whole.size() - 1;
    const size_t from = steps * static_cast<size_t>(c.part) / kParts;
    const size_t to = steps * static_cast<size_t>(c.part + 1) / kParts;
    const std::vector<int> order(whole.begin() + static_cast<std::ptrdiff_t>(from),
                                 whole.begin() + static_cast<std::ptrdiff_t>(to) + 1);

    Restart();
    messages.Clear();
    // Sixth file: four files fill the list; from the fifth on each file
    // opened takes the last slot, which still holds the file opened before
    // it. Read again: one path, its bytes those of the next file each time.
    if (c.into == Into::SixthFile)
        for (int k = 0; k < 4; ++k) OpenAs("filler" + std::to_string(k) + ".sor", files[k].bytes);
    size_t readAgain = 0;
    std::set<std::pair<int, int>> followed;
    for (size_t i = 0; i < order.size(); ++i) {
        const Fixture& f = files[static_cast<size_t>(order[i])];
        const std::string after = i == 0 ? "nothing" : files[order[i - 1]].name;
        SCOPED_TRACE(f.name + " after " + after);
        if (i > 0) followed.insert({order[i - 1], order[i]});
        // Sixth file: a name of its own, as the list holds a file's path
        // but once.
        const std::string name = c.into == Into::SixthFile
                                     ? std::to_string(from + i) + "-" + f.name + ".sor"
                                     : std::string("again.sor");
        OpenAs(name, f.bytes);
        if (c.into == Into::ReadAgain && i > 0) ++readAgain;
        const std::vector<std::string> seen = Examine(f, name);
        EXPECT_EQ(FirstDifference(first[static_cast<size_t>(order[i])], seen), "");
        EXPECT_EQ(theApp.CurrentSlotIndex(), c.into == Into::SixthFile ? 5 : 1);
    }
    EXPECT_EQ(followed.size(), to - from);
    // The only message: the path is open already, each time it is read again.
    EXPECT_EQ(messages.Count(), readAgain);
    for (const std::string& text : messages.Texts()) EXPECT_EQ(text, "This file has open already.");
}

INSTANTIATE_TEST_SUITE_P(Walks, SlotHistory,
                         ::testing::Values(Case{Into::SixthFile, 0}, Case{Into::SixthFile, 1},
                                           Case{Into::SixthFile, 2}, Case{Into::ReadAgain, 0},
                                           Case{Into::ReadAgain, 1}, Case{Into::ReadAgain, 2}),
                         CaseName);
