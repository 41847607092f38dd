// The connection dialog: its layout by the instrument's model, Connect and
// the instrument's network settings, read and written over the open
// connection to the simulated instrument. Writes docs/ipsetup-link.png and
// docs/ipsetup-network.png when BRENVALE_WRITE_PICTURES is set.
#include "settings/otdripset.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/window/wnd_p.h"
#include "settings/settingsfixture.h"
#include "support/guiscript.h"
#include "support/keytyping.h"

using platform::CDialog;

namespace {

using Ids = COTDRIPSet;

// The opening test walks this list and expects each control to be both visible and enabled when
// the model has network settings, and neither when it has none. A control added to that group
// stays unchecked until its id is put here.
constexpr int kNetworkControls[] = {
    Ids::IDC_READ_IP,       Ids::IDC_WRITE_IP,   Ids::IDC_INSTRUMENT_IP_LABEL,
    Ids::IDC_INSTRUMENT_IP, Ids::IDC_MASK_LABEL, Ids::IDC_MASK,
    Ids::IDC_GATEWAY_LABEL, Ids::IDC_GATEWAY,    Ids::IDC_SETUP_GROUP};

// Tests act on the dialog through Run and then compare what it left behind: the requests the
// simulator got, the INI file and the messages shown. The helpers take addresses in the order
// address, gateway, mask, which is also the order of the three values in the instrument's record.
class IpSetTest : public SettingsTest {
protected:
    // Opens the dialog modally; script acts on it once it is shown. Returns
    // the dialog's result.
    int Run(COTDRIPSet& dlg, std::function<void(COTDRIPSet&)> script,
            int endWith = platform::IDCANCEL) {
        // The script has to be queued before DoModal, which does not return until the dialog has
        // ended. Checks on the dialog's controls therefore belong inside the script, and checks on
        // its result fields after Run.
        ModalDriver driver;
        // The cast holds only because the dialog that opens is the dlg passed in. endWith counts
        // when the script leaves the dialog open; a script that ends it by Connect gets IDOK back
        // although the default here is IDCANCEL.
        driver.Then([&](CDialog& d) { script(static_cast<COTDRIPSet&>(d)); }, endWith);
        return dlg.DoModal();
    }
    // For tests that need neither the result nor the dialog's fields afterwards: the dialog is
    // made for one script and gone when Run returns, so a second call opens it afresh from the
    // INI.
    void Run(std::function<void(COTDRIPSet&)> script) {
        COTDRIPSet dlg;
        Run(dlg, std::move(script));
    }
    // Types a dotted address into a box field by field, as the user does
    // (an empty part leaves its field blank).
    static void TypeAddress(COTDRIPSet& d, int id, const std::string& dotted) {
        // pos is where the next part starts. For "10..0.5" the parts are "10", "" (the dot is
        // found at pos itself, so the length is 0), "0" and "5", which leaves the second field
        // blank.
        size_t pos = 0;
        for (int field = 0; field < 4; ++field) {
            // The last field looks for no dot and takes the rest of the text, so anything after a
            // third dot would be typed into it whole.
            const size_t dot = field < 3 ? dotted.find('.', pos) : std::string::npos;
            // substr throws when its start lies past the end of the text. With "10.0.0" the third
            // part finds no dot and sets pos to 7, one past the size of 6, so the fourth field
            // gets an empty part instead of a throw.
            const std::string part = pos <= dotted.size() ? dotted.substr(pos, dot - pos) : "";
            d.TypeAddressField(id, field, part);
            pos = dot == std::string::npos ? dotted.size() + 1 : dot + 1;
        }
    }
    void SetNetworkBoxes(COTDRIPSet& d, const char* ip, const char* gateway, const char* mask) {
        TypeAddress(d, Ids::IDC_INSTRUMENT_IP, ip);
        TypeAddress(d, Ids::IDC_GATEWAY, gateway);
        TypeAddress(d, Ids::IDC_MASK, mask);
    }
    void ExpectSetup(const char* ip, const char* gateway, const char* mask) {
        EXPECT_EQ(Ini("IPPORTSETUP", "IPSetup"), ip);
        EXPECT_EQ(Ini("IPPORTSETUP", "GateWaySetup"), gateway);
        EXPECT_EQ(Ini("IPPORTSETUP", "MASKSetup"), mask);
    }
};

}  // namespace

TEST_F(IpSetTest, OpensByTheInstrumentsModelWithTheLinkAndTheFixedPort) {
    // While connected the connected instrument's model decides; with no
    // connection the current trace's, whatever model a closed link named.
    struct Case {
        const char* model;
        const char* traceModel;
        bool connected;
        // Whether the network group is expected, and with it the taller window.
        bool network;
    };
    // "sk7710" in small letters expects no group, so the model is matched by case. The second and
    // fourth rows give the trace the opposite kind of model to show that the connected one
    // decides. The two rows without a connection must stay last, because the loop closes the link
    // and does not open it again.
    const Case cases[] = {
        {"", "", true, false},       {"RM6100", "SK7710", true, false},
        {"sk7710", "", true, false}, {"SK7710", "RM6100", true, true},
        {"RM5400", "", true, true},  {"SK7710", "RM6100", false, false},
        {"", "RM5400", false, true},
    };
    SetIni("IPPORT", "IP", "192.168.1.49");
    // A port other than 5888 is stored so that the check of the port box shows the stored one is
    // not used.
    SetIni("IPPORT", "PORT", "1234");
    // Padded octets are decimal: 010 must appear as 10, not as the 8 an octal reading would give,
    // and without its leading zero.
    SetIni("IPPORTSETUP", "GateWaySetup", "192.168.010.001");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("model \"") + c.model + "\", trace \"" + c.traceModel + "\"" +
                     (c.connected ? "" : ", not connected"));
        theApp.m_strModel = c.model;
        theApp.CurrentSlot().strModel = c.traceModel;
        if (!c.connected) theApp.m_Socket.StopComm();
        Run([&](COTDRIPSet& d) {
            const platform::Rect outer = d.GetWindowRect();
            EXPECT_EQ(outer.Width(), 300);
            // The outer size is 4 more than the client size both ways, a border of 2 on each side:
            // 300 by 370 around 296 by 366, or 300 by 200 around 296 by 196.
            EXPECT_EQ(outer.Height(), c.network ? 370 : 200);
            EXPECT_EQ(d.GetClientRect().Width(), 296);
            EXPECT_EQ(d.GetClientRect().Height(), c.network ? 366 : 196);
            for (int id : kNetworkControls) {
                EXPECT_EQ(d.IsItemVisible(id), c.network) << id;
                EXPECT_EQ(d.IsItemEnabled(id), c.network) << id;
            }
            // Every control shown lies inside the window.
            const platform::Rect client = d.GetClientRect();
            for (int id : d.GetChildIds()) {
                // IDC_STATIC is the id that plain labels share, so it cannot pick out one control.
                // Hidden controls are passed over because only what the user sees has to fit the
                // window, which is 170 shorter without the network group.
                if (id == platform::IDC_STATIC || !d.IsItemVisible(id)) continue;
                const platform::Rect r = d.ItemRect(id);
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right &&
                            r.bottom <= client.bottom)
                    << "control " << id << " at " << r.left << "," << r.top << " to " << r.right
                    << "," << r.bottom;
            }
            // The link picture comes from the first case alone, the one with an empty model and no
            // group. Three cases show the group and save under the same name, so the network
            // picture left on disk is that of the last one.
            if (std::getenv("BRENVALE_WRITE_PICTURES") && (c.model == std::string() || c.network)) {
                const QString name = c.network ? QStringLiteral("ipsetup-network.png")
                                               : QStringLiteral("ipsetup-link.png");
                EXPECT_TRUE(platform::WidgetOf(d)->grab().save(
                    QStringLiteral(BRENVALE_SOURCE_DIR "/docs/") + name));
            }
            EXPECT_EQ(d.GetWindowText(), "IP Setup");
            EXPECT_EQ(d.ItemText(Ids::IDC_CONNECT), "Connect");
            EXPECT_EQ(d.ItemText(Ids::IDC_DO_NOT_CONNECT), "DisConnect");
            EXPECT_EQ(d.ItemText(Ids::IDC_PORT), "5888");
            EXPECT_EQ(d.ItemText(Ids::IDC_LINK_ADDRESS), "192.168.1.49");
            EXPECT_EQ(d.ItemText(Ids::IDC_GATEWAY), "192.168.10.1");
        });
    }
}

TEST_F(IpSetTest, StoredTextsThatAreNoAddressesOpenAsFarAsTheBoxesCanHoldThem) {
    // The link box reads a stored text by its leading digits; the
    // instrument's boxes show only the octets their fields can hold and
    // leave the others blank, nothing brought into range.
    struct Case {
        // Both lists hold the four fields from left to right, with -1 for a blank one.
        std::string stored;
        std::vector<int> link;
        std::vector<int> instrument;
    };
    const Case cases[] = {
        {"", {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"300.1.1.1", {223, 1, 1, 1}, {-1, 1, 1, 1}},
        {"a.b.c.d", {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {std::string(10000, '7'), {223, -1, -1, -1}, {-1, -1, -1, -1}},
        {"10.0.0.0", {10, 0, 0, 1}, {10, 0, 0, -1}},
        {"10.0.0.5.6", {10, 0, 0, 5}, {-1, -1, -1, -1}},
        {"10.0.0.05", {10, 0, 0, 5}, {10, 0, 0, 5}},
    };
    // A model with network settings, so that the instrument's boxes are part of the dialog being
    // checked.
    theApp.m_strModel = "SK7710";
    for (const Case& c : cases) {
        // Cut to 12 characters to keep the row of 10000 sevens out of the failure output.
        SCOPED_TRACE(c.stored.substr(0, 12));
        SetIni("IPPORT", "IP", c.stored);
        SetIni("IPPORTSETUP", "IPSetup", c.stored);
        SetIni("IPPORTSETUP", "MASKSetup", c.stored);
        Run([&](COTDRIPSet& d) {
            EXPECT_EQ(d.GetAddress(Ids::IDC_LINK_ADDRESS), c.link);
            EXPECT_EQ(d.GetAddress(Ids::IDC_INSTRUMENT_IP), c.instrument);
        });
    }
}

TEST_F(IpSetTest, ConnectStoresTheLinkAndHandsAddressPortAndProtocolToTheCaller) {
    // The cast gives both list elements the type const char*; a bare nullptr beside "UDP" would
    // leave the compiler unable to deduce the list's type.
    for (const char* protocol : {static_cast<const char*>(nullptr), "UDP"}) {
        SCOPED_TRACE(protocol ? protocol : "no TCPorUDP key");
        // A section without the port: the key is written as "Port".
        ASSERT_TRUE(
            platform::WritePrivateProfileString("IPPORT", nullptr, nullptr, folder->IniPath()));
        // The section was emptied just before, so the pass without a protocol really has no such
        // key. The checks below expect "TCP" for the caller in both passes and the stored text, or
        // its absence, left as it was.
        if (protocol) SetIni("IPPORT", "TCPorUDP", protocol);
        COTDRIPSet dlg;
        const int result = Run(dlg, [](COTDRIPSet& d) {
            d.SetItemText(Ids::IDC_LINK_ADDRESS, "192.168.1.85");
            d.Click(Ids::IDC_CONNECT);
        });
        EXPECT_EQ(result, platform::IDOK);
        // The first octet is the high byte: 192, 168, 1 and 85 are C0, A8, 01 and 55.
        EXPECT_EQ(dlg.m_dwLinkAddress, 0xC0A80155u);
        EXPECT_FALSE(dlg.m_bAddressIncomplete);
        EXPECT_EQ(dlg.m_nPort, 5888);
        EXPECT_EQ(dlg.m_strTCPorUDP, "TCP");
        EXPECT_EQ(Ini("IPPORT", "IP"), "192.168.1.85");
        EXPECT_EQ(Ini("IPPORT", "TCPorUDP"), protocol ? protocol : "");
        // The raw bytes are searched so that the spelling of the key and the line end are checked
        // along with the value.
        EXPECT_NE(IniBytes().find("Port=5888\r\n"), std::string::npos) << IniBytes();
    }
    // Connect in the dialog only stores and hands over the values. Opening the link is the
    // caller's part, so the instrument must have seen no request.
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(IpSetTest, EnterConnectsWithTheTypedAddress) {
    COTDRIPSet dlg;
    EXPECT_EQ(Run(dlg,
                  [](COTDRIPSet& d) {
                      d.TypeAddressField(Ids::IDC_LINK_ADDRESS, 0, "10");
                      d.TypeAddressField(Ids::IDC_LINK_ADDRESS, 1, "1");
                      d.TypeAddressField(Ids::IDC_LINK_ADDRESS, 2, "2");
                      d.TypeAddressField(Ids::IDC_LINK_ADDRESS, 3, "3");
                      d.PressEnter();
                  }),
              platform::IDOK);
    EXPECT_EQ(dlg.m_dwLinkAddress, 0x0A010203u);
    EXPECT_EQ(Ini("IPPORT", "IP"), "10.1.2.3");
}

TEST_F(IpSetTest, AnAddressTypedAsTheUserComesIntoTheLinkBoxIsTheAddressConnectTakes) {
    // The box shows the stored 192.168.1.49; the user types over it right
    // after the dialog opens, after a click into its full first field, or
    // after a click and Home.
    enum Way { FirstFocus, Click, ClickHome };
    // Each way starts from a new dialog over the same stored address, since the pass before has
    // replaced it with 127.0.0.1.
    for (Way way : {FirstFocus, Click, ClickHome}) {
        SCOPED_TRACE(way);
        SetIni("IPPORT", "IP", "192.168.1.49");
        COTDRIPSet dlg;
        const int result = Run(dlg, [&](COTDRIPSet& d) {
            QWidget* window = platform::WidgetOf(d);
            // A failed ASSERT in here leaves the script only, not the test. The dialog then ends
            // by the default IDCANCEL, so the checks after Run fail as well.
            ASSERT_TRUE(ActivateForTyping(window));
            QWidget* first = window->focusWidget();
            ASSERT_NE(first, nullptr);
            ASSERT_TRUE(platform::ItemWidget(d, Ids::IDC_LINK_ADDRESS)->isAncestorOf(first));
            // The field has the focus from the start, so the focus is moved to a button first.
            // Without that the click would land in a field already entered and would not test
            // coming into the box.
            if (way != FirstFocus) {
                platform::ItemWidget(d, Ids::IDC_DO_NOT_CONNECT)->setFocus(Qt::TabFocusReason);
                QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
                if (way == ClickHome) QTest::keyClick(first, Qt::Key_Home);
            }
            // The keys go to the window, dots included, so the box itself has to move from field
            // to field. The new digits must replace the old ones: the first field already holds
            // the three digits of 192.
            TypeKeys(window, "127.0.0.1");
            EXPECT_EQ(d.ItemText(Ids::IDC_LINK_ADDRESS), "127.0.0.1");
            d.Click(Ids::IDC_CONNECT);
        });
        EXPECT_EQ(result, platform::IDOK);
        EXPECT_EQ(dlg.m_dwLinkAddress, 0x7F000001u);
        EXPECT_EQ(Ini("IPPORT", "IP"), "127.0.0.1");
        EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST_F(IpSetTest, ConnectWithABlankFieldStoresNothingAndGivesNoAddress) {
    SetIni("IPPORT", "IP", "192.168.1.49");
    const std::string before = IniBytes();
    // All fields blank, the last one blank, and one blank in the middle.
    for (const char* address : {"", "1.2.3.", "127..0.1"}) {
        SCOPED_TRACE(address);
        COTDRIPSet dlg;
        const int result = Run(dlg, [&](COTDRIPSet& d) {
            d.SetItemText(Ids::IDC_LINK_ADDRESS, address);
            d.Click(Ids::IDC_CONNECT);
        });
        // The dialog ends with IDOK even for an incomplete address, so the result alone does not
        // tell the caller that there is an address to connect to; m_bAddressIncomplete does.
        EXPECT_EQ(result, platform::IDOK);
        EXPECT_EQ(dlg.m_dwLinkAddress, 0u);
        EXPECT_TRUE(dlg.m_bAddressIncomplete);
        EXPECT_EQ(IniBytes(), before);
    }
}

TEST_F(IpSetTest, LeavingWithoutConnectingWritesNothingAndKeepsTheConnection) {
    const std::vector<std::pair<const char*, std::function<void(COTDRIPSet&)>>> ways = {
        {"DisConnect", [](COTDRIPSet& d) { d.Click(Ids::IDC_DO_NOT_CONNECT); }},
        {"Escape", [](COTDRIPSet& d) { d.PressEscape(); }},
        {"close box", [](COTDRIPSet& d) { platform::WidgetOf(d)->close(); }},
    };
    SetIni("IPPORT", "IP", "192.168.1.49");
    const std::string before = IniBytes();
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        COTDRIPSet dlg;
        // The driver is told to end with IDOK here, the opposite of what is expected. If one of
        // the ways failed to close the dialog, the result would be IDOK and the check would fail;
        // the default IDCANCEL would hide that.
        const int result = Run(
            dlg,
            [&leave = leave](COTDRIPSet& d) {
                // The address is changed first, so that a store on the way out would show up in
                // the INI bytes.
                d.SetItemText(Ids::IDC_LINK_ADDRESS, "10.1.1.1");
                leave(d);
            },
            platform::IDOK);
        EXPECT_EQ(result, platform::IDCANCEL);
        EXPECT_EQ(IniBytes(), before);
        // Only a live link can answer a handshake, so this shows that leaving the dialog did not
        // close the connection.
        EXPECT_EQ(theApp.m_Command.Handshake(), 1) << "the connection is still usable";
    }
}

TEST_F(IpSetTest, WriteSendsThePaddedAddressesAfterTheHandshakeAndStoresThem) {
    theApp.m_strModel = "SK7710";
    Run([&](COTDRIPSet& d) {
        SetNetworkBoxes(d, "10.0.0.5", "10.0.0.1", "255.0.0.0");
        d.Click(Ids::IDC_WRITE_IP);
    });
    EXPECT_EQ(sim.Requests(),
              (std::vector<std::string>{
                  Request("0010HANDshake?"),
                  Request("0260WIPAddr?010.000.000.005010.000.000.001255.000.000.000")}));
    ExpectSetup("010.000.000.005", "010.000.000.001", "255.000.000.000");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(IpSetTest, AnAddressTypedAsKeysIsTheAddressTheInstrumentReceives) {
    theApp.m_strModel = "SK7710";
    SetIni("IPPORTSETUP", "IPSetup", "192.168.001.049");
    SetIni("IPPORTSETUP", "GateWaySetup", "192.168.001.002");
    SetIni("IPPORTSETUP", "MASKSetup", "255.255.255.000");
    Run([&](COTDRIPSet& d) {
        QWidget* window = platform::WidgetOf(d);
        ASSERT_TRUE(ActivateForTyping(window));
        ASSERT_EQ(d.ItemText(Ids::IDC_INSTRUMENT_IP), "192.168.1.49");
        platform::ItemWidget(d, Ids::IDC_INSTRUMENT_IP)->setFocus(Qt::TabFocusReason);
        TypeKeys(window, "10.1.2.3");
        EXPECT_EQ(d.ItemText(Ids::IDC_INSTRUMENT_IP), "10.1.2.3");
        d.Click(Ids::IDC_WRITE_IP);
    });
    // Only the address box was typed into. The gateway and mask go out as stored, which shows that
    // a write sends all three values and not just the changed one.
    EXPECT_EQ(sim.Requests().back(),
              Request("0260WIPAddr?010.001.002.003192.168.001.002255.255.255.000"));
    ExpectSetup("010.001.002.003", "192.168.001.002", "255.255.255.000");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(IpSetTest, AnAddressWithABlankFieldIsRefusedBeforeAnythingIsStoredOrSent) {
    struct Case {
        const char* ip;
        const char* gateway;
        const char* mask;
        // The INI key of the blank value, which is also the name the message gives the user.
        const char* refused;
    };
    // One blank field for each of the three values: a middle field, a missing fourth part, and a
    // box left empty altogether.
    const Case cases[] = {
        {"10..0.5", "10.0.0.1", "255.0.0.0", "IPSetup"},
        {"10.0.0.5", "10.0.0", "255.0.0.0", "GateWaySetup"},
        {"10.0.0.5", "10.0.0.1", "", "MASKSetup"},
    };
    theApp.m_strModel = "SK7710";
    const std::string before = IniBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        messages.Clear();
        Run([&](COTDRIPSet& d) {
            SetNetworkBoxes(d, c.ip, c.gateway, c.mask);
            d.Click(Ids::IDC_WRITE_IP);
        });
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{std::string("The value of ") + c.refused +
                                           " cannot be sent to the device. Please check it."});
    }
    // Not even the handshake may have gone out, so the boxes have to be checked before the
    // exchange begins. Both checks stand after the loop and cover all three cases.
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(IniBytes(), before);
}

TEST_F(IpSetTest, AFailedWriteIsReportedAfterStoringAndSendsNoExit) {
    struct Case {
        const char* name;
        // Arms the simulator when the case runs, not when the table is built; otherwise the faults
        // of all the cases would be waiting at once.
        std::function<void()> fault;
        int language;
        const char* message;
    };
    // A null message means success: an instrument that answers with the request's own keyword
    // counts as having taken the write. The silent case also runs in the other language to check
    // that text.
    const Case cases[] = {
        {"wrong echo", [this] { Fail("0260", false); }, 0,
         "Write the failure of the IPGatewayMask"},
        {"silence", [this] { Fail("0260", true); }, 1, "写IP地址失败"},
        {"the keyword as echo", [this] { Script("0260", "0260WIPAddr?"); }, 0, nullptr},
    };
    theApp.m_strModel = "RM5400";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each case, so that the address found afterwards was stored by this write
        // and not left by the one before.
        SetIni("IPPORTSETUP", "IPSetup", "");
        theApp.m_nLanguage = c.language;
        c.fault();
        sim.ClearRequests();
        messages.Clear();
        Run([&](COTDRIPSet& d) {
            SetNetworkBoxes(d, "10.0.0.5", "10.0.0.1", "255.0.0.0");
            d.Click(Ids::IDC_WRITE_IP);
        });
        ExpectSetup("010.000.000.005", "010.000.000.001", "255.000.000.000");
        EXPECT_EQ(messages.Texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The handshake and the write are the whole exchange; after a failed write no further
        // request follows.
        EXPECT_EQ(Codes(), (std::vector<std::string>{"0010", "0260"}));
        // A reply that never came must not spill into the next exchange.
        theApp.m_Socket.StopComm();
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    }
}

TEST_F(IpSetTest, WithoutAConnectionBothButtonsReportItAndChangeNothing) {
    // With no connection the current trace's model shows the network group.
    theApp.CurrentSlot().strModel = "SK7710";
    // Closed before the dialog opens, as the choice between the instrument's model and the trace's
    // depends on the connection.
    theApp.m_Socket.StopComm();
    SetIni("IPPORTSETUP", "IPSetup", "192.168.001.049");
    const std::string before = IniBytes();
    for (int language : {0, 1}) {
        theApp.m_nLanguage = language;
        messages.Clear();
        // Write and then read are pressed in one dialog, which accounts for the two equal messages
        // below. The address must still be the typed one after both.
        Run([&](COTDRIPSet& d) {
            SetNetworkBoxes(d, "10.0.0.5", "10.0.0.1", "255.0.0.0");
            d.Click(Ids::IDC_WRITE_IP);
            d.Click(Ids::IDC_READ_IP);
            EXPECT_EQ(d.ItemText(Ids::IDC_INSTRUMENT_IP), "10.0.0.5");
        });
        const char* text = language ? "未能连接设备" : "Failed to connect to the device";
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{text, text}));
    }
    EXPECT_EQ(IniBytes(), before);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(IpSetTest, ReadShowsAndStoresWhatTheInstrumentHolds) {
    struct Case {
        // What the simulated instrument answers with: 45 characters when complete, 15 for each
        // value.
        std::string network;
        const char* ip;
        const char* gateway;
        const char* mask;
        const char* shown[3];
        const char* message;
    };
    // The first case has to stay first: it fills the INI with the values the two failing cases
    // expect to find unchanged. The second reply has only 20 characters, while the third has the
    // full 45, so it passes a check of length and must fail on its digits.
    const Case cases[] = {
        {"192.168.001.049192.168.001.002255.255.255.000",
         "192.168.001.049",
         "192.168.001.002",
         "255.255.255.000",
         {"192.168.1.49", "192.168.1.2", "255.255.255.0"},
         nullptr},
        // Short of its fields: a failed read; the boxes and the INI keep
        // what the read before left in them, no field of the part is taken.
        {"192.168.001.049192.1",
         "192.168.001.049",
         "192.168.001.002",
         "255.255.255.000",
         {"192.168.1.49", "192.168.1.2", "255.255.255.0"},
         "Read the failure of the IPGatewayMask"},
        // Letters where digits belong: a failed read as well.
        {"abc.def.ghi.jkl010.0x0.000.009255.255.2ZZ.000",
         "192.168.001.049",
         "192.168.001.002",
         "255.255.255.000",
         {"192.168.1.49", "192.168.1.2", "255.255.255.0"},
         "Read the failure of the IPGatewayMask"},
    };
    theApp.m_strModel = "SK7710";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        sim.Update([&](otdrsim::InstrumentState& s) { s.network = c.network; });
        sim.ClearRequests();
        messages.Clear();
        // Taken after the case before has stored its values, so the comparison for a failing case
        // covers the whole file and not only the three keys.
        const std::string before = IniBytes();
        Run([&](COTDRIPSet& d) {
            d.Click(Ids::IDC_READ_IP);
            EXPECT_EQ(d.ItemText(Ids::IDC_INSTRUMENT_IP), c.shown[0]);
            EXPECT_EQ(d.ItemText(Ids::IDC_GATEWAY), c.shown[1]);
            EXPECT_EQ(d.ItemText(Ids::IDC_MASK), c.shown[2]);
        });
        ExpectSetup(c.ip, c.gateway, c.mask);
        // A reply that arrives but cannot be used is not asked for again: one handshake and one
        // read request.
        EXPECT_EQ(Codes(), (std::vector<std::string>{"0010", "0250"}));
        EXPECT_EQ(messages.Texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (c.message) {
            EXPECT_EQ(IniBytes(), before);
        }
    }
}

TEST_F(IpSetTest, AFailedReadChangesNeitherTheBoxesNorTheIni) {
    theApp.m_strModel = "SK7710";
    SetIni("IPPORTSETUP", "IPSetup", "192.168.001.049");
    const std::string before = IniBytes();
    // The instrument answers, but with a wrong echo.
    Fail("0250", false);
    Run([&](COTDRIPSet& d) {
        d.Click(Ids::IDC_READ_IP);
        EXPECT_EQ(d.ItemText(Ids::IDC_INSTRUMENT_IP), "192.168.1.49");
    });
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Read the failure of the IPGatewayMask"}));
    EXPECT_EQ(IniBytes(), before);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"0010", "0250"}));
}

TEST_F(IpSetTest, TypedFieldsOutsideTheirRangesAreRefused) {
    theApp.m_strModel = "SK7710";
    Run([&](COTDRIPSet& d) {
        struct Case {
            int id;
            int field;
            const char* typed;
            // The value left in the field. Where it differs from the typed one, the box has
            // corrected it and shows one message.
            int expected;
        };
        // The ranges differ by box and by field. The link's first field takes 1 to 223, so 0
        // becomes 1 and 230 becomes 223, and its last stops at 254. The gateway's last field
        // accepts 0. A mask field takes only values that fit a mask, so 100 becomes 128.
        const Case cases[] = {
            {Ids::IDC_LINK_ADDRESS, 0, "0", 1},     {Ids::IDC_LINK_ADDRESS, 0, "230", 223},
            {Ids::IDC_LINK_ADDRESS, 3, "255", 254}, {Ids::IDC_GATEWAY, 3, "0", 0},
            {Ids::IDC_MASK, 0, "100", 128},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + " field " + std::to_string(c.field) + " " +
                         c.typed);
            messages.Clear();
            d.TypeAddressField(c.id, c.field, c.typed);
            EXPECT_EQ(d.GetAddress(c.id)[c.field], c.expected);
            // One message for a corrected value and none for a value kept, as with the gateway's
            // 0.
            EXPECT_EQ(messages.Count(), c.expected == std::atoi(c.typed) ? 0u : 1u);
        }
        d.SetItemText(Ids::IDC_MASK, "255.255.255.0");
        d.TypeAddressField(Ids::IDC_MASK, 1, "254");
        EXPECT_EQ(d.ItemText(Ids::IDC_MASK), "255.254.255.0") << "moving between fields";
        d.KillFocus(Ids::IDC_MASK);
        EXPECT_EQ(d.ItemText(Ids::IDC_MASK), "255.254.0.0");
    });
}

namespace {

// The [IPPORTSETUP] keys as the settings store writes them, each with the
// place of its value in the record (the order of the instrument's 45
// characters): a record of marked values written through the store and read
// back key by key.
struct NetworkKey {
    std::string key;
    // 0 for the address, 1 for the gateway, 2 for the mask; also the index into the arrays of the
    // test below.
    int index;
};
std::vector<NetworkKey> NetworkKeysOfTheStore(const std::string& ini) {
    CRecordData store;
    // The store and the test must work on the same file, or the keys read back below would not be
    // the ones just written.
    EXPECT_EQ(store.GetIniPath(), ini);
    // Each value carries its own place as its second character, so the key found holding "#1" is
    // the one for place 1, whatever the order or the names of the keys.
    EXPECT_EQ(store.WriteIpPortSetup({"#0", "#1", "#2"}), 1);
    std::vector<NetworkKey> keys;
    for (const std::string& key : platform::GetPrivateProfileKeys("IPPORTSETUP", ini)) {
        const std::string marked = platform::GetPrivateProfileString("IPPORTSETUP", key, "", ini);
        // A value that is not two characters long gets -1, which the test refuses before using it
        // as an index.
        keys.push_back({key, marked.size() == 2 ? marked[1] - '0' : -1});
    }
    return keys;
}

// The values the instrument received in its network writes.
std::vector<std::string> NetworkWrites(const otdrsim::InstrumentSim& sim) {
    std::vector<std::string> writes;
    // The keyword "0260WIPAddr?" is 12 characters long, so what follows it is the 45 characters of
    // values.
    for (const std::string& text : SentTexts(sim))
        if (text.rfind("0260WIPAddr?", 0) == 0) writes.push_back(text.substr(12));
    return writes;
}

}  // namespace

TEST_F(IpSetTest, EveryStoredNetworkKeyGoesOutOnlyAsTheBoxShowsItOrAsTypedOrRead) {
    // For every key of the store's table, stored values of every kind, the
    // dialog left every way, with and without a read: the instrument gets
    // the values the boxes show whole, the ones the user typed or the ones
    // it sent, else a refusal naming the key; [IPPORTSETUP] changes only by
    // a read or a write the user pressed.
    theApp.m_strModel = "SK7710";
    const std::string ini = folder->IniPath();
    const std::vector<NetworkKey> keys = NetworkKeysOfTheStore(ini);
    // If the store gains a key, the test stops here, because the arrays below describe only three.
    ASSERT_EQ(keys.size(), 3u);
    // This and the four arrays below are indexed by NetworkKey::index, not by the order in which
    // the INI lists its keys.
    const int boxes[3] = {Ids::IDC_INSTRUMENT_IP, Ids::IDC_GATEWAY, Ids::IDC_MASK};
    const std::string good[3] = {"192.168.001.049", "192.168.001.002", "255.255.255.000"};
    const std::string unpadded[3] = {"192.168.1.49", "192.168.1.2", "255.255.255.0"};
    const std::string typed[3] = {"10.1.2.3", "10.1.2.254", "255.255.0.0"};
    const std::string typedPadded[3] = {"010.001.002.003", "010.001.002.254", "255.255.000.000"};
    // Differs from the stored values in all three places, so what was read can be told from what
    // was stored.
    const std::string instrument = "010.000.000.005010.000.000.001255.000.000.000";
    const std::vector<std::pair<const char*, std::function<void(COTDRIPSet&)>>> ways = {
        {"Connect", [](COTDRIPSet& d) { d.Click(Ids::IDC_CONNECT); }},
        {"DisConnect", [](COTDRIPSet& d) { d.Click(Ids::IDC_DO_NOT_CONNECT); }},
        {"Escape", [](COTDRIPSet& d) { d.PressEscape(); }},
        {"close box", [](COTDRIPSet& d) { platform::WidgetOf(d)->close(); }},
    };
    // Only this section is compared, because leaving by Connect rightly writes the link's own
    // section. Keys are included with their values, so a missing key that came back empty would
    // show as a change.
    const auto setupSection = [&] {
        std::string section;
        for (const std::string& key : platform::GetPrivateProfileKeys("IPPORTSETUP", ini))
            section +=
                key + "=" + platform::GetPrivateProfileString("IPPORTSETUP", key, "", ini) + "\n";
        return section;
    };
    // Three keys, seven stored values, with and without a read, and four ways out make 168
    // dialogs, each starting from the same state.
    for (const NetworkKey& k : keys) {
        ASSERT_TRUE(k.index >= 0 && k.index < 3) << k.key;
        struct Value {
            const char* kind;
            std::optional<std::string> stored;  // nullopt: the key is missing
            // Decides what is expected without a read: true means the write goes out, false means
            // it is refused under this key's name.
            bool held;                          // the box shows it whole
        };
        const Value values[] = {
            {"missing", std::nullopt, false},
            {"empty", "", false},
            {"garbage", "abc", false},
            {"garbage after digits", "12x.001.001.001", false},
            {"out of range", "999.999.999.999", false},
            {"off the box's list", "255.000.255.000", false},  // above 223; a mask with a gap
            {"other spelling", unpadded[k.index], true},
        };
        for (const Value& v : values) {
            for (bool read : {false, true}) {
                for (const auto& [way, leave] : ways) {
                    SCOPED_TRACE(k.key + " " + v.kind + (read ? ", read" : "") + ", " + way);
                    // All three keys are put back first, since a pass that wrote has changed them.
                    // Then only the key under test gets its odd value, so a refusal can be due to
                    // that one alone.
                    for (const NetworkKey& other : keys)
                        SetIni("IPPORTSETUP", other.key.c_str(), good[other.index]);
                    ASSERT_TRUE(platform::WritePrivateProfileString(
                        "IPPORTSETUP", k.key.c_str(), v.stored ? v.stored->c_str() : nullptr, ini));
                    // Reset for each pass, as a write in the pass before may have changed what the
                    // instrument holds.
                    sim.Update([&](otdrsim::InstrumentState& s) { s.network = instrument; });
                    sim.ClearRequests();
                    messages.Clear();
                    const std::string before = setupSection();
                    COTDRIPSet dlg;
                    // The init-capture is needed because leave is a structured binding, which a
                    // lambda cannot portably capture by name in C++17.
                    Run(dlg, [&, &leave = leave](COTDRIPSet& d) {
                        // A successful read fills all three boxes, so the write after it goes
                        // through even when the stored value could not be sent.
                        if (read) d.Click(Ids::IDC_READ_IP);
                        d.Click(Ids::IDC_WRITE_IP);
                        leave(d);
                    });
                    std::string sent;
                    // The unpadded spelling stands for the same octets as the stored good value,
                    // so the request expected is the padded one in either case.
                    for (int i = 0; i < 3; ++i) sent += good[i];
                    if (read) {
                        EXPECT_EQ(NetworkWrites(sim), std::vector<std::string>{instrument});
                        EXPECT_EQ(messages.Count(), 0u);
                    } else if (v.held) {
                        EXPECT_EQ(NetworkWrites(sim), std::vector<std::string>{sent});
                        EXPECT_EQ(messages.Count(), 0u);
                    } else {
                        EXPECT_TRUE(sim.Requests().empty());
                        EXPECT_EQ(messages.Texts(),
                                  std::vector<std::string>{"The value of " + k.key +
                                                           " cannot be sent to the device. "
                                                           "Please check it."});
                        // A refused write must not tidy the odd value or bring back a missing key,
                        // whichever way the dialog was left.
                        EXPECT_EQ(setupSection(), before);
                        continue;
                    }
                    const std::string stored = read ? instrument : sent;
                    // Each value is cut out of the 45 characters by its place: the gateway, index
                    // 1, is characters 15 to 29.
                    for (const NetworkKey& each : keys)
                        EXPECT_EQ(Ini("IPPORTSETUP", each.key.c_str()),
                                  stored.substr(static_cast<size_t>(each.index) * 15, 15))
                            << each.key;
                }
            }
            // A value that the box shows whole was already sent above; only the refused ones need
            // the typed pass.
            if (v.held) continue;
            // Refused until the user types the box; then what was typed goes
            // out with the other boxes as stored.
            SCOPED_TRACE(k.key + " " + v.kind + ", typed");
            sim.ClearRequests();
            messages.Clear();
            for (const NetworkKey& other : keys)
                SetIni("IPPORTSETUP", other.key.c_str(), good[other.index]);
            ASSERT_TRUE(platform::WritePrivateProfileString(
                "IPPORTSETUP", k.key.c_str(), v.stored ? v.stored->c_str() : nullptr, ini));
            Run([&](COTDRIPSet& d) {
                // The first press must be refused, so that the second one shows typing to be what
                // lifted the refusal. It also accounts for the single message expected at the end.
                d.Click(Ids::IDC_WRITE_IP);
                EXPECT_TRUE(sim.Requests().empty());
                TypeAddress(d, boxes[k.index], typed[k.index]);
                d.Click(Ids::IDC_WRITE_IP);
            });
            std::string sent;
            for (int i = 0; i < 3; ++i) sent += i == k.index ? typedPadded[i] : good[i];
            EXPECT_EQ(NetworkWrites(sim), std::vector<std::string>{sent});
            EXPECT_EQ(Ini("IPPORTSETUP", k.key.c_str()), typedPadded[k.index]);
            EXPECT_EQ(messages.Count(), 1u);
        }
    }
}

TEST_F(IpSetTest, AStoredMaskWithAGapIsNotMadeWholeByLeavingItsBox) {
    // Focus loss makes a typed mask whole; a stored one the user did not
    // type stays as it is shown and is refused until typed.
    theApp.m_strModel = "SK7710";
    // The other two values are good, so that a refusal can only name the mask.
    SetIni("IPPORTSETUP", "IPSetup", "192.168.001.049");
    SetIni("IPPORTSETUP", "GateWaySetup", "192.168.001.002");
    for (const char* stored : {"255.000.255.000", ""}) {
        SCOPED_TRACE(stored);
        SetIni("IPPORTSETUP", "MASKSetup", stored);
        messages.Clear();
        const std::string before = IniBytes();
        Run([&](COTDRIPSet& d) {
            // Compared with itself after the focus is lost, because the box may show part of a
            // stored text: the first case has a gap in the mask, the second has nothing to show.
            const std::string shown = d.ItemText(Ids::IDC_MASK);
            d.KillFocus(Ids::IDC_MASK);
            EXPECT_EQ(d.ItemText(Ids::IDC_MASK), shown);
            d.Click(Ids::IDC_WRITE_IP);
        });
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{
                      "The value of MASKSetup cannot be sent to the device. Please check it."});
        EXPECT_EQ(IniBytes(), before);
        EXPECT_TRUE(sim.Requests().empty());
    }
}

TEST_F(IpSetTest, AReadAddressTheBoxCannotHoldIsStoredAsReadButNotSentBack) {
    // The instrument's broadcast octet is past the address box's range: the
    // box leaves it blank rather than showing 254, and PC->OTDR refuses until
    // the user types the address.
    theApp.m_strModel = "SK7710";
    const std::string network = "192.168.001.255192.168.001.001255.255.255.000";
    sim.Update([&](otdrsim::InstrumentState& s) { s.network = network; });
    Run([&](COTDRIPSet& d) {
        d.Click(Ids::IDC_READ_IP);
        // The three octets that fit are shown, and only 255 is left out.
        EXPECT_EQ(d.GetAddress(Ids::IDC_INSTRUMENT_IP), (std::vector<int>{192, 168, 1, -1}));
        d.Click(Ids::IDC_WRITE_IP);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{
                      "The value of IPSetup cannot be sent to the device. Please check it."});
        TypeAddress(d, Ids::IDC_INSTRUMENT_IP, "192.168.1.25");
        d.Click(Ids::IDC_WRITE_IP);
    });
    // All three values are now the boxes': the typed address with the gateway and mask the read
    // brought.
    ExpectSetup("192.168.001.025", "192.168.001.001", "255.255.255.000");
    EXPECT_EQ(NetworkWrites(sim), std::vector<std::string>{"192.168.001.025192.168.001.001"
                                                           "255.255.255.000"});
}

// After a failed read the boxes hold what is stored, not what the
// instrument has: PC-->OTDR with nothing typed would give it another address,
// so it sends nothing until a read succeeds or the user types a field.
TEST_F(IpSetTest, AfterAFailedReadWriteSendsNothingUntilAReadOrATypedField) {
    theApp.m_strModel = "SK7710";
    SetIni("IPPORTSETUP", "IPSetup", "192.168.001.049");
    SetIni("IPPORTSETUP", "GateWaySetup", "192.168.001.002");
    SetIni("IPPORTSETUP", "MASKSetup", "255.255.255.000");
    // Differs from the stored values in all three places, so a write that went out by mistake
    // would change what the simulator holds.
    const std::string held = "010.000.000.005010.000.000.001255.000.000.000";
    sim.Update([&](otdrsim::InstrumentState& s) { s.network = held; });
    const std::string before = IniBytes();
    // One dialog serves for all the steps, because the refusal depends on the last read made in
    // it; a new dialog would not carry it over.
    Run([&](COTDRIPSet& d) {
        // The read fails at its handshake, on its reply or on no reply.
        const std::pair<const char*, bool> failures[] = {
            {"0010", false}, {"0250", false}, {"0250", true}};
        for (const auto& [code, silent] : failures) {
            SCOPED_TRACE(std::string(code) + (silent ? " silent" : " wrong echo"));
            Fail(code, silent);
            {
                // Shortens the waits for the failing read only; the write after it runs with the
                // usual ones.
                ShortTimeOuts quick;
                d.Click(Ids::IDC_READ_IP);
            }
            // Cleared after the read, so that the request and message checks speak of the write
            // alone.
            sim.ClearRequests();
            messages.Clear();
            d.Click(Ids::IDC_WRITE_IP);
            EXPECT_EQ(messages.Texts(),
                      (std::vector<std::string>{
                          "The last read from the instrument failed: these values are not the "
                          "instrument's. Read again, or change or open the values, before "
                          "writing them."}));
            EXPECT_TRUE(Codes().empty());
            EXPECT_EQ(sim.State().network, held);
            EXPECT_EQ(IniBytes(), before);
        }

        // A successful read, then the write sends back what it showed.
        d.Click(Ids::IDC_READ_IP);
        sim.ClearRequests();
        messages.Clear();
        d.Click(Ids::IDC_WRITE_IP);
        EXPECT_EQ(Codes(), (std::vector<std::string>{"0010", "0260"}));
        // Sending back what was just read leaves the instrument's values as they were.
        EXPECT_EQ(sim.State().network, held);

        // A field the user types after a failed read is theirs to send.
        Fail("0250", false);
        d.Click(Ids::IDC_READ_IP);
        TypeAddress(d, Ids::IDC_GATEWAY, "10.0.0.2");
        sim.ClearRequests();
        d.Click(Ids::IDC_WRITE_IP);
        EXPECT_EQ(Codes(), (std::vector<std::string>{"0010", "0260"}));
        EXPECT_EQ(sim.State().network, "010.000.000.005010.000.000.002255.000.000.000");
    });
}
