// The response editors' read as they open is a read on the connection open
// then: once the program has connected to another instrument, Tran of the
// rows it read sends nothing and asks for a read, and the instrument
// connected now keeps its own table byte for byte; a read on the new
// connection lets Tran send that instrument's own rows.
#include <map>
#include <string>
#include <vector>

#include "calibration/respondfixture.h"
#include "settings/otdripset.h"

using namespace respondeditor;

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kReadAgain =
    "The last read from the instrument failed: these values are not the instrument's. Read "
    "again, or change or open the values, before writing them.";

class RespondOpeningRead : public RespondEditorTest {
protected:
    void TearDown() override {
        RespondEditorTest::TearDown();
        other.Stop();
    }

    // Tool > Connect, the dialog answered with instrument's port.
    void ConnectTo(otdrsim::InstrumentSim& instrument) {
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            d.SetItemText(COTDRIPSet::IDC_LINK_ADDRESS, "127.0.0.1");
            d.SetItemText(COTDRIPSet::IDC_PORT, std::to_string(instrument.Port()));
            d.Click(COTDRIPSet::IDC_CONNECT);
        });
        messages.Clear();
        theApp.m_pMainWnd->RouteCommand(ID_LINK);
        ASSERT_EQ(messages.Texts(), Texts{"Succeed to connect OTDR!"});
        ASSERT_TRUE(theApp.m_Socket.IsOpen());
        instrument.ClearRequests();
        messages.Clear();
    }

    // Requests of instrument whose keyword starts with code.
    static size_t RequestsOf(const otdrsim::InstrumentSim& instrument, const std::string& code) {
        size_t n = 0;
        for (const std::string& r : instrument.Requests())
            n += r.compare(0, code.size(), code) == 0;
        return n;
    }

    // A second instrument of the same model holding other rows: every row's
    // first choice the other way.
    otdrsim::InstrumentSim other{otdrsim::InstrumentState::ForModel("RM6100")};
};

TEST_F(RespondOpeningRead, TranAfterAConnectToAnotherInstrumentSendsNothingUntilARead) {
    ASSERT_TRUE(other.Start(0));
    other.Update([](otdrsim::InstrumentState& s) {
        s.sampling.refractiveIndex = "1f7e8";
        s.storage.zeroPackets = 4;
        for (respond::Layout layout : {respond::Layout::Standard, respond::Layout::New})
            for (const std::string& key : KeysOf(layout)) {
                std::string row = SeedRow(key);
                row[3] = row[3] == '0' ? '1' : '0';
                s.storage.respondRows[key] = row;
            }
    });
    const std::map<std::string, std::string> otherRows = other.State().storage.respondRows;

    // Both editors open on the first instrument and read it as they open.
    ConnectTo(sim);
    struct Opened {
        const char* name;
        CRespondEditor* editor;
    };
    const Opened editors[] = {{"response editor", &OpenStandard()},
                              {"new response editor", &OpenNew()}};
    for (const Opened& o : editors) {
        SCOPED_TRACE(o.name);
        ASSERT_EQ(o.editor->m_List.GetItemText(0, 3), "G10");
    }
    ASSERT_GT(RequestsOf(sim, kRead), 0u);

    ConnectTo(other);
    for (const Opened& o : editors) {
        SCOPED_TRACE(o.name);
        messages.Clear();
        other.ClearRequests();
        o.editor->Click(IDC_TRAN);
        EXPECT_EQ(messages.Texts(), Texts{kReadAgain});
        EXPECT_EQ(other.RequestCount(), 0u);
        EXPECT_TRUE(other.State().storage.respondRows == otherRows);

        // Read on this connection: its own rows go back as they are.
        o.editor->Click(IDC_READ);
        EXPECT_EQ(o.editor->m_List.GetItemText(0, 3), "G11");
        messages.Clear();
        other.ClearRequests();
        o.editor->Click(IDC_TRAN);
        EXPECT_EQ(messages.Texts(), Texts{"Write the success of the respond parameter"});
        EXPECT_GT(RequestsOf(other, kWrite), 0u);
        EXPECT_TRUE(other.State().storage.respondRows == otherRows);
    }
}

}  // namespace
