// A response table saved from the editors holds every row's junctures as
// the sample counts the row was opened or read with: each row's distances
// go back into samples with the index that row was shown with, whatever
// index the program's settings or the instrument give at the save.
#include <random>
#include <string>
#include <vector>

#include "calibration/respondfixture.h"
#include "core/recorddata.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"

using namespace respondeditor;

namespace {

const respond::Layout kLayouts[] = {respond::Layout::Standard, respond::Layout::New};

const char* NameOf(respond::Layout layout) {
    return layout == respond::Layout::New ? "new layout" : "standard layout";
}

class RespondSave : public RespondFileTest {
protected:
    CRespondEditor& OpenEditor(respond::Layout layout) {
        if (layout == respond::Layout::Standard) return OpenStandard();
        return OpenNew();
    }
    static std::string Juncture(const std::string& file, int row, int j) {
        return platform::GetPrivateProfileString(
            CRecordData::SectionName("Respond", row, 2),
            RespondRecord::kKeys[static_cast<size_t>(respond::kFirstJunctureColumn + j)], "<none>",
            file);
    }
    // Every row's three junctures in a file.
    static std::vector<std::string> Junctures(const std::string& file, int rows) {
        std::vector<std::string> all;
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < respond::kJunctureCount; ++j) all.push_back(Juncture(file, r, j));
        return all;
    }
    // Seeds every row of the instrument with choices inside their lists and
    // random DA values and junctures; returns each row's junctures as a
    // table file holds them (seven decimal digits).
    std::vector<std::string> SeedInstrument(respond::Layout layout) {
        std::vector<std::string> junctures;
        auto pick = [this](int top) { return std::uniform_int_distribution<int>(0, top)(gen); };
        for (const std::string& key : KeysOf(layout)) {
            std::string row = key;
            for (int col = 3; col <= 34; ++col)
                row += platform::Format(
                    "%x", pick(static_cast<int>(
                                   respond::OptionList(respond::OptionListOfColumn(col)).size()) -
                               1));
            for (int i = 0; i < 6; ++i) row += platform::Format("%03x", pick(0xfff));
            for (int j = 0; j < respond::kJunctureCount; ++j) {
                const int samples = pick(0xfffff);
                row += platform::Format("%05x", samples);
                junctures.push_back(platform::Format("%07d", samples));
            }
            row += platform::Format("%x", pick(11));
            SetRow(key, row);
        }
        return junctures;
    }
    // A table file of the layout whose junctures are random sample counts;
    // returns them in row order.
    std::vector<std::string> WriteRandomTable(const std::string& path, respond::Layout layout) {
        WriteTableFile(path, layout);
        std::vector<std::string> junctures;
        platform::ProfileBatch batch(path);
        for (int r = 0; r < respond::RowCount(layout); ++r)
            for (int j = 0; j < respond::kJunctureCount; ++j) {
                junctures.push_back(
                    platform::Format("%07d", std::uniform_int_distribution<int>(0, 999999)(gen)));
                EXPECT_TRUE(platform::WritePrivateProfileString(
                    CRecordData::SectionName("Respond", r, 2),
                    RespondRecord::kKeys[static_cast<size_t>(respond::kFirstJunctureColumn + j)],
                    junctures.back().c_str(), path));
            }
        EXPECT_TRUE(batch.Commit());
        return junctures;
    }

    std::mt19937 gen{89};
};

// A table opened before any read shows its distances by [TEST]'s index as
// the instrument (or no instrument) judges it at that moment; saved once
// that judgement has changed, it is still saved as opened.
TEST_F(RespondSave, ATableOpenedBeforeAnyReadIsSavedWithTheCountsItWasOpenedWith) {
    struct Case {
        const char* index1550;  // [TEST] with WAVELENGTH=1550
        bool connectedAtOpen;   // else connected only for the save
    };
    const Case cases[] = {
        {"1.46700", false},  // the shipped settings: defaults at Open, 1.467 at Save
        {"1.47200", false},  // defaults at Open, 1.472 at Save
        {"1.47200", true},   // 1.472 at Open, defaults at Save
    };
    ASSERT_TRUE(folder.SetIniValue("TEST", "WAVELENGTH", "1550"));
    for (respond::Layout layout : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(layout)) + ", " + c.index1550 +
                         (c.connectedAtOpen ? ", connected at Open" : ", connected at Save"));
            ASSERT_TRUE(folder.SetIniValue("TEST", "REFRACTIVEINDEX1550", c.index1550));
            const std::string opened = folder.Path("opened.ini");
            const std::string saved = folder.Path("saved.ini");
            const std::vector<std::string> junctures = WriteRandomTable(opened, layout);
            CRespondEditor& editor = OpenEditor(layout);  // no connection: no row read
            if (c.connectedAtOpen) Connect();
            Open(editor, opened);
            if (c.connectedAtOpen)
                theApp.m_Socket.StopComm();
            else
                Connect();
            messages.Clear();
            Save(editor, saved);
            EXPECT_EQ(messages.Last(), "Save the success of the respond parameter");
            EXPECT_EQ(Junctures(saved, editor.RowCount()), junctures);
            theApp.m_Socket.StopComm();
        }
    }
}

// Rows read at one index whose read at another index failed keep the index
// they are shown with: saved, every row holds the sample counts the
// instrument gave it, those read at the new index and those left from the
// earlier read alike.
TEST_F(RespondSave, RowsWhoseReadFailedAfterAnIndexChangeAreSavedAsTheyWereRead) {
    struct Case {
        const char* first;   // the instrument's index at the first read
        const char* second;  // ... and at the read that fails in part
    };
    const Case cases[] = {
        {"24220", "23c5e"},  // 1.48 to 1.46526, both taken
        {"24220", "1f7e8"},  // 1.48 to 1.29, refused: each wavelength's default
        {"1f7e8", "24220"},  // the defaults to 1.48
    };
    for (respond::Layout layout : kLayouts) {
        const std::vector<std::string> keys = KeysOf(layout);
        const int rows = static_cast<int>(keys.size());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(layout)) + ", " + c.first + " to " + c.second);
            SetInstrumentIndex(c.first, 4);
            const std::vector<std::string> junctures = SeedInstrument(layout);
            Connect();
            CRespondEditor& editor = OpenEditor(layout);  // the first read
            SetInstrumentIndex(c.second, 4);
            // Rows of both wavelengths whose read fails.
            for (int r : {0, 5, rows / 2 + 1, rows - 1})
                Refuse(kRead, keys[static_cast<size_t>(r)]);
            messages.Clear();
            editor.Click(IDC_READ);
            EXPECT_EQ(messages.Last(), "Read the failure of the respond parameter");
            const std::string saved = folder.Path("saved.ini");
            Save(editor, saved);
            EXPECT_EQ(messages.Last(), "Save the success of the respond parameter");
            EXPECT_EQ(Junctures(saved, rows), junctures);
            theApp.m_Socket.StopComm();
        }
    }
}

}  // namespace
