// The version page, hosted as the only page of a sheet: what it shows by the
// current trace's model, its reads and writes against the simulated
// instrument (command by command), and the copy OK and Apply keep in
// [VERSION].
#include "settings/pageversion.h"

#include <QDir>
#include <functional>

#include "platform/core/text.h"
#include "settings/settingsfixture.h"
#include "support/guiscript.h"

using platform::CPropertySheet;
using P = Cpageversion;

namespace {

using Texts = std::vector<std::string>;

// The handshake 0010 and then eleven reads, in the order of the boxes below. They fill fourteen
// boxes, since 0200 brings all four CPLD texts at once. The matching write code ends in 1, as 0171
// does for the FPGA version read by 0170.
const Texts kAllReads = {"0010", "0110", "0120", "0130", "0140", "0150",
                         "0160", "0170", "0180", "0190", "0200", "0210"};

// The boxes in the record's order (field 0 to 13) and their [VERSION] keys.
const std::pair<int, const char*> kBoxes[] = {
    {P::IDC_SERIAL, "SERIAL"},
    {P::IDC_SOFTWARE, "SOFTWAREVERSION"},
    {P::IDC_HARDWARE, "HARDWAREVERSION"},
    {P::IDC_DSP, "DSPVERSION"},
    {P::IDC_BIOS, "BIOSVERSION"},
    {P::IDC_KERNEL, "KERNALVERSION"},
    {P::IDC_FPGA, "FPGAVERSION"},
    {P::IDC_QT, "QTVERSION"},
    {P::IDC_QUORLIX, "QUORLIXVERSION"},
    {P::IDC_CPLD1, "CPLDVERSION1"},
    {P::IDC_CPLD2, "CPLDVERSION2"},
    {P::IDC_CPLD3, "CPLDVERSION3"},
    {P::IDC_CPLD4, "CPLDVERSION4"},
    {P::IDC_FILESYSTEM, "FILESYSTEMVERSION"},
};

// Run may be called several times in one test with a new page and sheet each time, while requests,
// messages and the ini live on in the fixture. Tests that loop therefore clear what they are about
// to compare.
class VersionPageTest : public SettingsTest {
protected:
    // Runs a sheet holding only the page, for an instrument of model (as its
    // connect named it) and a trace of the same unless traceModel names
    // another; script acts once it is shown; the sheet's result.
    int Run(const std::string& model, std::function<void(CPropertySheet&, P&)> script,
            int endWith = platform::IDCANCEL) {
        // No connect takes place here, so the model is set on both sides by hand: in the
        // instrument, and in theApp as a connect would have left it.
        sim.Update([&](otdrsim::InstrumentState& s) { s.model = model; });
        theApp.m_strModel = model;
        theApp.CurrentSlot().strModel = traceModel.empty() ? model : traceModel;
        // Declared before the sheet, which is given its address, so the page is destroyed after
        // the sheet.
        P page;
        CPropertySheet sheet("Versions");
        sheet.AddPage(&page);
        ModalDriver driver;
        // Queued before DoModal, which returns only once the sheet has closed. endWith applies
        // when the script leaves the sheet open; a script that presses OK itself gets IDOK back
        // even with the default of IDCANCEL.
        driver.Then([&](platform::CDialog&) { script(sheet, page); }, endWith);
        return sheet.DoModal();
    }
    // Codes with the exit command at the end.
    static Texts WithExit(Texts codes) {
        codes.push_back("0020");
        return codes;
    }
    Texts Section() const {
        // The [VERSION] keys as the file lists them.
        Texts keys;
        const std::string ini = IniBytes();
        size_t at = ini.find("[VERSION]\r\n");
        if (at == std::string::npos) return keys;
        at += 11;
        while (at < ini.size() && ini[at] != '[') {
            const size_t end = ini.find("\r\n", at);
            // The key is the part before the equals sign, so SERIAL=X gives SERIAL. A last line
            // without a line end sets at to the file's size and ends the loop, as the next
            // section's bracket does.
            keys.push_back(ini.substr(at, ini.find('=', at) - at));
            at = end == std::string::npos ? ini.size() : end + 2;
        }
        return keys;
    }

    std::string traceModel;  // the open trace's model, when not the instrument's
};

}  // namespace

// Also with a trace of the SK7710 family open: the instrument connected
// decides.
TEST_F(VersionPageTest, OtherModelsOpenEmptyAndSendNothing) {
    for (const char* trace : {"RM6100", "SK7710"}) {
        SCOPED_TRACE(trace);
        traceModel = trace;
        Run("RM6100", [&](CPropertySheet& sheet, P& page) {
            EXPECT_TRUE(sheet.HasPageWindow(0));
            for (const auto& [id, key] : kBoxes) EXPECT_EQ(page.ItemText(id), "") << key;
            for (int id : {P::IDC_DSP, P::IDC_DSP_LABEL, P::IDC_CPLD_LABEL, P::IDC_CPLD1,
                           P::IDC_CPLD4, P::IDC_QT, P::IDC_QT_LABEL}) {
                EXPECT_TRUE(page.IsItemVisible(id)) << id;
                EXPECT_TRUE(page.IsItemEnabled(id)) << id;
            }
            EXPECT_FALSE(page.IsItemVisible(P::IDC_MAC));
            EXPECT_FALSE(page.IsItemVisible(P::IDC_MAC_LABEL));
            EXPECT_FALSE(page.IsItemEnabled(P::IDC_MAC));
            EXPECT_FALSE(page.IsItemReadOnly(P::IDC_FPGA));
            EXPECT_EQ(page.ItemText(P::IDC_SERIAL_LABEL), "Serial");
        });
        EXPECT_TRUE(sim.Requests().empty());
    }
}

TEST_F(VersionPageTest, ReadFillsEveryBoxInOrderThenExits) {
    // The instrument speaks code page 936.
    const std::string longSerial = "序列号-" + std::string(300, 'A');
    // The serial mixes Chinese text with 300 further letters, so the box shows both that the reply
    // is converted and that a long one is not cut.
    sim.Update([&](otdrsim::InstrumentState& s) { s.serial = platform::ToAnsi(longSerial); });
    Run("RM6100", [&](CPropertySheet&, P& page) {
        page.Click(P::IDC_READ);
        EXPECT_EQ(page.ItemText(P::IDC_SERIAL), longSerial);
        EXPECT_EQ(page.ItemText(P::IDC_SOFTWARE), "V2.3.1");
        EXPECT_EQ(page.ItemText(P::IDC_FPGA), "F3.2");
        EXPECT_EQ(page.ItemText(P::IDC_QT), "4.8.7");
        EXPECT_EQ(page.ItemText(P::IDC_QUORLIX), "T5.0.2");
        EXPECT_EQ(page.ItemText(P::IDC_CPLD1), "C001");
        EXPECT_EQ(page.ItemText(P::IDC_CPLD2), "C002");
        EXPECT_EQ(page.ItemText(P::IDC_CPLD3), "C003");
        EXPECT_EQ(page.ItemText(P::IDC_CPLD4), "C004");
        EXPECT_EQ(page.ItemText(P::IDC_FILESYSTEM), "FS1.3");
    });
    EXPECT_EQ(Codes(), WithExit(kAllReads));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(VersionPageTest, AFailedReadStopsThereWithItsMessageAndNoExit) {
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silence" : "wrong echo");
        Fail("0180", silent);
        sim.ClearRequests();
        messages.Clear();
        Run("RM6100", [&](CPropertySheet&, P& page) {
            // Marks in boxes that are filled after the QT one: they must survive, as the reading
            // stops at 0180, while the boxes before it are filled.
            page.SetItemText(P::IDC_QUORLIX, "kept");
            page.SetItemText(P::IDC_CPLD1, "kept");
            page.Click(P::IDC_READ);
            EXPECT_EQ(page.ItemText(P::IDC_SERIAL), "OTDR-SIM-000001");
            EXPECT_EQ(page.ItemText(P::IDC_FPGA), "F3.2");
            EXPECT_EQ(page.ItemText(P::IDC_QT), "");
            EXPECT_EQ(page.ItemText(P::IDC_QUORLIX), "kept");
            EXPECT_EQ(page.ItemText(P::IDC_CPLD1), "kept");
        });
        EXPECT_EQ(messages.Texts(), Texts{"Read the failure of the QT version"});
        // The first nine codes run from 0010 to 0180. Nothing follows the failed read, not even
        // the exit command 0020.
        EXPECT_EQ(Codes(), Texts(kAllReads.begin(), kAllReads.begin() + 9));
        // A late reply must not become the next exchange's.
        theApp.m_Socket.StopComm();
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    }
}

TEST_F(VersionPageTest, WithoutAConnectionEitherButtonOnlySaysSo) {
    theApp.m_Socket.StopComm();
    Run("RM6100", [&](CPropertySheet&, P& page) {
        page.Click(P::IDC_READ);
        page.Click(P::IDC_WRITE);
    });
    EXPECT_EQ(messages.Texts(),
              (Texts{"Failed to connect to the device", "Failed to connect to the device"}));
    EXPECT_TRUE(sim.Requests().empty());
}

// The instrument connected decides, whatever the model of the trace open.
TEST_F(VersionPageTest, Sk7710TracesReadAtOpeningAndShowTheStoredMac) {
    SetIni("VERSION", "MACADDRESS", "11:22:33:44:55:66");
    const struct {
        const char *model, *trace;
    } cases[] = {{"SK7710", "SK7710"}, {"RM5400", "RM5400"}, {"SK7710", "RM6100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", trace of " + c.trace);
        sim.ClearRequests();
        traceModel = c.trace;
        Run(c.model, [&](CPropertySheet&, P& page) {
            // No button has been pressed yet: the opening itself reads. The list is kAllReads with
            // 0300 added and the exit last, built in a lambda called on the spot so that the
            // shared constant is not changed.
            EXPECT_EQ(Codes(), WithExit([] {
                          Texts t = kAllReads;
                          t.push_back("0300");
                          return t;
                      }()));
            for (int id : {P::IDC_DSP, P::IDC_DSP_LABEL, P::IDC_CPLD_LABEL, P::IDC_CPLD1,
                           P::IDC_CPLD2, P::IDC_CPLD3, P::IDC_CPLD4, P::IDC_QT, P::IDC_QT_LABEL}) {
                EXPECT_FALSE(page.IsItemVisible(id)) << id;
                EXPECT_FALSE(page.IsItemEnabled(id)) << id;
            }
            EXPECT_TRUE(page.IsItemVisible(P::IDC_MAC));
            EXPECT_TRUE(page.IsItemEnabled(P::IDC_MAC_LABEL));
            EXPECT_TRUE(page.IsItemReadOnly(P::IDC_FPGA));
            EXPECT_EQ(page.ItemText(P::IDC_SERIAL), "OTDR-SIM-000001");
            // The stored address is shown although 0300 is sent as well at the opening.
            EXPECT_EQ(page.ItemText(P::IDC_MAC), "11:22:33:44:55:66");
        });
        EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST_F(VersionPageTest, WriteSendsEachBoxThenTheMacAndExits) {
    Run("SK7710", [&](CPropertySheet&, P& page) {
        sim.ClearRequests();
        page.SetItemText(P::IDC_SERIAL, "SN-42");
        page.SetItemText(P::IDC_HARDWARE, "H9");
        page.SetItemText(P::IDC_QUORLIX, "T6");
        for (int id : {P::IDC_CPLD1, P::IDC_CPLD2, P::IDC_CPLD3, P::IDC_CPLD4})
            page.SetItemText(id, "1.00");
        page.SetItemText(P::IDC_MAC, "AA:BB:CC:DD:EE:FF");
        page.Click(P::IDC_WRITE);
    });
    // The software, DSP, BIOS, kernel, QT and file system texts are not sent. F3.2 was not typed
    // here: it came from the read at the opening. The four CPLD texts travel in one command with
    // nothing between them, so only their fixed length of four characters tells them apart: 1.00
    // four times gives 1.001.001.001.00.
    EXPECT_EQ(sim.Requests(),
              (Texts{Request("0010HANDshake?"), Request("0111WIDN?SN-42"), Request("0131WHVEr?H9"),
                     Request("0171WFVEr?F3.2"), Request("0191WTVEr?T6"),
                     Request("0201WCVEr?1.001.001.001.00"),
                     Request("0310WMACaddr?AA:BB:CC:DD:EE:FF"), Request("0020EXIT?")}));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(VersionPageTest, WriteFailuresStopOrGoOnCommandByCommand) {
    struct Case {
        const char* failing;
        const char* message;
        Texts sent;
    };
    // A failure at 0111, 0131, 0171 or 0201 ends the write at that command, with no exit sent. A
    // failure at 0191 is told but the rest still goes out, and one at 0310 goes on without a
    // message. 0020 is last, so its failure only adds its message.
    const Case cases[] = {
        {"0111", "Write the failure of the Serial Num", {"0010", "0111"}},
        {"0131", "Write the failure of the hardware version", {"0010", "0111", "0131"}},
        {"0171", "Write the failure of the FPGA version", {"0010", "0111", "0131", "0171"}},
        {"0191",
         "Write the failure of the Quorlix version",
         {"0010", "0111", "0131", "0171", "0191", "0201", "0310", "0020"}},
        {"0201",
         "Write the failure of the CPLD version",
         {"0010", "0111", "0131", "0171", "0191", "0201"}},
        {"0310", nullptr, {"0010", "0111", "0131", "0171", "0191", "0201", "0310", "0020"}},
        {"0020", "Exit failure", {"0010", "0111", "0131", "0171", "0191", "0201", "0310", "0020"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        messages.Clear();
        Run("SK7710", [&](CPropertySheet&, P& page) {
            for (int id : {P::IDC_CPLD1, P::IDC_CPLD2, P::IDC_CPLD3, P::IDC_CPLD4})
                page.SetItemText(id, "1.00");
            page.SetItemText(P::IDC_MAC, "AA:BB:CC:DD:EE:FF");
            sim.ClearRequests();
            // Armed only now, after the opening's reads. Those end with 0020 too, so a fault for
            // that code set before Run would be met there and not by the write.
            Fail(c.failing, false);
            page.Click(P::IDC_WRITE);
        });
        EXPECT_EQ(Codes(), c.sent);
        EXPECT_EQ(messages.Texts(), c.message ? Texts{c.message} : Texts{});
    }
}

TEST_F(VersionPageTest, AMalformedMacIsRefusedInChineseBeforeAnythingIsWritten) {
    for (int language : {0, 2}) {
        theApp.m_nLanguage = language;
        messages.Clear();
        Run("RM5400", [&](CPropertySheet&, P& page) {
            for (int id : {P::IDC_CPLD1, P::IDC_CPLD2, P::IDC_CPLD3, P::IDC_CPLD4})
                page.SetItemText(id, "1.00");
            // Six pairs, but parted by hyphens where the accepted form has colons. Languages 0 and
            // 2 both expect the same Chinese text.
            page.SetItemText(P::IDC_MAC, "00-11-22-33-44-55");
            sim.ClearRequests();
            page.Click(P::IDC_WRITE);
        });
        EXPECT_EQ(messages.Texts(), Texts{"MAC 地址有错，请重新输入"});
        // The handshake has gone out by the time the address is refused; after the refusal neither
        // a write nor the exit follows.
        EXPECT_EQ(Codes(), Texts{"0010"}) << "nothing written";
    }
}

TEST_F(VersionPageTest, ATextThatDoesNotFitIsRefusedOnceBeforeAnythingIsWritten) {
    struct Case {
        const char* model;
        int box;
        const char* bad;
        const char* named;
    };
    // A CPLD text must be exactly four characters, so 1.0, 1.000 and an empty one are refused. The
    // text with a line feed in it is four long and still refused, as a carriage return or line
    // feed is in the serial, Quorlix and MAC rows. The message names the serial box SERIALNUMBER,
    // not by its key SERIAL.
    const Case cases[] = {
        {"RM6100", P::IDC_CPLD2, "1.0", "CPLDVERSION2"},
        {"RM6100", P::IDC_CPLD2, "1.000", "CPLDVERSION2"},
        {"RM6100", P::IDC_CPLD2, "", "CPLDVERSION2"},
        {"RM6100", P::IDC_CPLD4, "1\n00", "CPLDVERSION4"},
        {"RM6100", P::IDC_SERIAL, "SN\r42", "SERIALNUMBER"},
        {"SK7710", P::IDC_QUORLIX, "T\n6", "QUORLIXVERSION"},
        {"SK7710", P::IDC_MAC, "AA:BB:CC:DD:EE:FF\r", "MACADDRESS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.named);
        messages.Clear();
        Run(c.model, [&](CPropertySheet&, P& page) {
            for (int id : {P::IDC_CPLD1, P::IDC_CPLD2, P::IDC_CPLD3, P::IDC_CPLD4})
                page.SetItemText(id, "1.00");
            page.SetItemText(P::IDC_MAC, "AA:BB:CC:DD:EE:FF");
            // Put in after the good texts, so that this one box is the sole reason for the
            // refusal.
            page.SetItemText(c.box, c.bad);
            sim.ClearRequests();
            page.Click(P::IDC_WRITE);
        });
        ASSERT_EQ(messages.Count(), 1u) << messages.Last();
        EXPECT_NE(messages.Last().find(c.named), std::string::npos) << messages.Last();
        EXPECT_EQ(Codes(), Texts{"0010"}) << "nothing written";
    }
}

TEST_F(VersionPageTest, OkAndApplyStoreTheBoxesAndKeepTheStoredMacOfOtherModels) {
    for (bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "Apply" : "OK");
        // A null key removes the whole section, so what the OK round stored cannot make the Apply
        // round pass.
        ASSERT_TRUE(
            platform::WritePrivateProfileString("VERSION", nullptr, nullptr, folder->IniPath()));
        SetIni("VERSION", "MACADDRESS", "00:11:22:33:44:55");
        const int result = Run("RM6100", [&](CPropertySheet& sheet, P& page) {
            for (const auto& [id, key] : kBoxes) page.SetItemText(id, std::string("v-") + key);
            if (apply) {
                // As in MFC, Apply can be pressed only once a page reports a change.
                page.SetModified();
                sheet.Click(platform::ID_APPLY_NOW);
                EXPECT_FALSE(sheet.IsEnded());
            } else {
                sheet.Click(platform::IDOK);
            }
        });
        // Apply leaves the sheet open, so that round ends by the driver's cancel; what is read
        // below must therefore have been stored by Apply itself.
        EXPECT_EQ(result, apply ? platform::IDCANCEL : platform::IDOK);
        for (const auto& [id, key] : kBoxes)
            EXPECT_EQ(Ini("VERSION", key), std::string("v-") + key);
        // The MAC box is hidden for this model, so its content must not overwrite the address
        // already stored.
        EXPECT_EQ(Ini("VERSION", "MACADDRESS"), "00:11:22:33:44:55");
    }
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(VersionPageTest, OkStoresTheMacBoxForSk7710TracesWithTheKeysInTheRecordsOrder) {
    Run("SK7710", [&](CPropertySheet& sheet, P& page) {
        page.SetItemText(P::IDC_MAC, "AA:BB:CC:DD:EE:FF");
        sheet.Click(platform::IDOK);
    });
    EXPECT_EQ(Ini("VERSION", "MACADDRESS"), "AA:BB:CC:DD:EE:FF");
    // The test did not type the serial: OK stores what the read at the opening put in the box.
    EXPECT_EQ(Ini("VERSION", "SERIAL"), "OTDR-SIM-000001");
    Texts order;
    for (const auto& [id, key] : kBoxes) order.push_back(key);
    order.push_back("MACADDRESS");
    EXPECT_EQ(Section(), order);
}

TEST_F(VersionPageTest, AnIniThatCannotBeWrittenIsReportedByName) {
    // A folder is made under the ini's own name, so the file cannot be opened for writing there.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder->IniPath())));
    Run("RM6100", [&](CPropertySheet& sheet, P&) { sheet.Click(platform::IDOK); });
    EXPECT_EQ(messages.Texts(), Texts{"Failed to save the file: " + folder->IniPath()});
}
