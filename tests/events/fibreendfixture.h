// The threshold dialog's test window with what the fibre-end edit tests
// share: the marker moved onto a sample, the events listed and the one
// listed as the end, Save SOR to a file of the program folder, and the
// whole loop of the table, the print, the save, the reopened save and its
// own save agreeing.
#pragma once

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "events/editreport.h"
#include "events/limitfixture.h"

class FibreEndEditTest : public LimitDialogTest {
protected:
    // Marker 1 clicked near sample k, then moved onto it exactly (as the
    // arrow keys do).
    void MarkerAt(int k) {
        PlaceMarker1(k);
        view->m_gdiScreen.SetMarkerIndex(0, k);
        ASSERT_EQ(view->m_gdiScreen.GetMarkerIndex(0), k);
    }
    // Marker 1 chosen and clicked on sample k itself, where an edit then
    // works. False where no click lands on it.
    bool MarkerOn(int k) {
        // A plot wide enough for one sample a pixel once zoomed in.
        platform::WidgetOf(*theApp.m_pMainWnd)->resize(1400, 900);
        QCoreApplication::processEvents();
        view->Click(IDC_WAVE_MK1);
        return ClickMarker1On(k);
    }
    // The events listed, each by its sample, and the one listed as the end
    // (-1: none).
    std::vector<int> Listed(int& end) {
        std::vector<int> listed;
        end = -1;
        const std::vector<std::string> types = editreport::Types(EventList());
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].bShown == 1) listed.push_back(Slot().Events[k].wPoint);
        EXPECT_EQ(listed.size(), types.size());
        for (size_t r = 0; r < types.size() && r < listed.size(); ++r)
            if (types[r] == "Fiber End") {
                EXPECT_EQ(end, -1) << "a second fibre end listed";
                end = listed[r];
            }
        return listed;
    }
    int ListedEnd() {
        int end = -1;
        Listed(end);
        return end;
    }
    int TableIndexOf(int sample) {
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].wPoint == sample) return k;
        return -1;
    }
    // The summary texts the plot and the report show.
    std::vector<std::string> Summary() {
        return {Slot().strTotalLength, Slot().strTotalLoss, Slot().strAverageLoss};
    }
    // The rows listed are printed; Save SOR codes one end, on the end
    // listed (the last event where none is listed); the saved file opened
    // again lists the same end, rows and summary, and saving it again gives
    // the same bytes.
    void ExpectListedSavedAndReopenedAlike() {
        using namespace editreport;
        int end = -1;
        const std::vector<int> listed = Listed(end);
        const std::vector<std::string> rows = Rows(EventList());
        EXPECT_EQ(Rows(ReportList()), rows);
        const std::vector<std::string> summary = Summary();
        const std::vector<std::string> printed = PrintReport(*view, folder.Path("p.pdf"));
        for (const std::string& r : rows)
            EXPECT_NE(std::find(printed.begin(), printed.end(), r), printed.end())
                << "not printed: " << r;
        const std::string saved = SaveAs("saved.sor");
        const std::vector<std::string> codes = SavedCodes(saved);
        ASSERT_EQ(codes.size(), static_cast<size_t>(Slot().nEventCount));
        const int coded = end >= 0 ? TableIndexOf(end) : Slot().nEventCount - 1;
        for (size_t k = 0; k < codes.size(); ++k)
            EXPECT_EQ(codes[k][1] == 'E', static_cast<int>(k) == coded)
                << "event " << k << " coded " << codes[k];
        view->OpenSorFile(folder.Path("saved.sor"));
        ASSERT_EQ(view->m_bTraceShown, 1);
        ASSERT_EQ(Slot().strFileName, "saved.sor");
        int reopenedEnd = -1;
        EXPECT_EQ(Listed(reopenedEnd), listed);
        EXPECT_EQ(reopenedEnd, end);
        EXPECT_EQ(Rows(EventList()), rows);
        EXPECT_EQ(Summary(), summary);
        EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
        EXPECT_EQ(messages.Count(), 0u);
    }
};
