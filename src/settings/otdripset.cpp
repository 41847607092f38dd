// The connection dialog: its control table, opening, Connect and the
// instrument's network settings.
#include "settings/otdripset.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "controls/showenable.h"
#include "controls/subnetmask.h"
#include "core/models.h"
#include "core/writefailure.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"

using platform::Ctl;
namespace Style = platform::Style;

namespace {

// Dialog units come out larger with this platform's dialog font than the
// window's fixed pixel sizes allow for, so the groups are narrower than the
// template's 200 units: every control lies inside 296 x 196 client pixels
// (300 x 200 with the frame), the network group inside 296 x 366.
const platform::DialogTemplate& IpSetTemplate() {
    static const platform::DialogTemplate kTemplate{
        COTDRIPSet::IDD,
        "nect",
        {200, 199},
        {"MS Shell Dlg", 8},
        {
            {platform::IDC_STATIC, Ctl::GroupBox, "Link", {8, 6, 158, 91}},
            {COTDRIPSet::IDC_LINK_LABEL, Ctl::Static, "IP Address:", {14, 21, 50, 8}},
            {COTDRIPSet::IDC_LINK_ADDRESS, Ctl::IPAddress, "", {67, 20, 92, 11}},
            {COTDRIPSet::IDC_PORT_LABEL, Ctl::Static, "端口:", {14, 48, 50, 8}},
            {COTDRIPSet::IDC_PORT, Ctl::Edit, "", {67, 46, 92, 12}, Style::ReadOnly},
            {COTDRIPSet::IDC_CONNECT, Ctl::Button, "连接", {62, 72, 44, 14}, Style::Default},
            {COTDRIPSet::IDC_DO_NOT_CONNECT, Ctl::Button, "不连接", {118, 72, 44, 14}},
            {COTDRIPSet::IDC_SETUP_GROUP, Ctl::GroupBox, "Setup", {8, 108, 158, 87}},
            {COTDRIPSet::IDC_INSTRUMENT_IP_LABEL, Ctl::Static, "IP地址:", {14, 125, 52, 8}},
            {COTDRIPSet::IDC_INSTRUMENT_IP, Ctl::IPAddress, "", {69, 123, 90, 11}},
            {COTDRIPSet::IDC_MASK_LABEL, Ctl::Static, "MASK:", {14, 142, 52, 8}},
            {COTDRIPSet::IDC_MASK, Ctl::IPAddress, "", {69, 140, 90, 11}},
            {COTDRIPSet::IDC_GATEWAY_LABEL, Ctl::Static, "网关:", {14, 158, 52, 8}},
            {COTDRIPSet::IDC_GATEWAY, Ctl::IPAddress, "", {69, 156, 90, 11}},
            {COTDRIPSet::IDC_READ_IP, Ctl::Button, "OTDR->PC", {70, 174, 44, 14}},
            {COTDRIPSet::IDC_WRITE_IP, Ctl::Button, "PC->OTDR", {118, 174, 44, 14}},
        }};
    return kTemplate;
}

constexpr LangTexts kReadFailed{"Read the failure of the IPGatewayMask", "读IP失败",
                                "Читать провал IPGatewayMask"};
constexpr LangTexts kWriteFailed{"Write the failure of the IPGatewayMask", "写IP地址失败",
                                 "Запись провал IPGatewayMask"};

// The controls of the instrument's network settings.
constexpr int kNetworkControls[] = {
    COTDRIPSet::IDC_READ_IP,       COTDRIPSet::IDC_WRITE_IP,   COTDRIPSet::IDC_INSTRUMENT_IP_LABEL,
    COTDRIPSet::IDC_INSTRUMENT_IP, COTDRIPSet::IDC_MASK_LABEL, COTDRIPSet::IDC_MASK,
    COTDRIPSet::IDC_GATEWAY_LABEL, COTDRIPSet::IDC_GATEWAY,    COTDRIPSet::IDC_SETUP_GROUP,
};

struct FieldRanges {
    int id;
    int lo[4];
    int hi[4];
};
constexpr FieldRanges kRanges[] = {
    {COTDRIPSet::IDC_LINK_ADDRESS, {1, 0, 0, 1}, {223, 254, 254, 254}},
    {COTDRIPSet::IDC_INSTRUMENT_IP, {1, 0, 0, 1}, {223, 254, 254, 254}},
    {COTDRIPSet::IDC_GATEWAY, {1, 0, 0, 0}, {223, 254, 254, 254}},
    {COTDRIPSet::IDC_MASK, {128, 0, 0, 0}, {255, 255, 255, 255}},
};

const FieldRanges& RangesOf(int id) {
    for (const FieldRanges& r : kRanges)
        if (r.id == id) return r;
    return kRanges[0];
}

// The instrument's network settings, in the order of the 45 characters the
// instrument reads and writes, with the [IPPORTSETUP] key each is kept under.
struct NetworkBox {
    int id;
    const char* key;
    std::string IpPortSetupRecord::*member;
};
constexpr NetworkBox kNetworkBoxes[COTDRIPSet::kNetworkBoxCount] = {
    {COTDRIPSet::IDC_INSTRUMENT_IP, "IPSetup", &IpPortSetupRecord::strIPSetup},
    {COTDRIPSet::IDC_GATEWAY, "GateWaySetup", &IpPortSetupRecord::strGateWaySetup},
    {COTDRIPSet::IDC_MASK, "MASKSetup", &IpPortSetupRecord::strMASKSetup},
};

// The fields of an address text as the box id can hold them: the text is
// four groups of one to three decimal digits joined by '.', and a group
// whose value lies in its field's range is that field's value. Every other
// field is blank (-1): nothing is brought into the range.
std::array<int, 4> HeldFields(int id, std::string_view text) {
    std::array<int, 4> out{-1, -1, -1, -1};
    std::array<std::string_view, 4> groups;
    size_t count = 0;
    for (size_t start = 0;;) {
        if (count == groups.size()) return out;  // a fifth group
        const size_t dot = text.find('.', start);
        groups[count++] = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count != groups.size()) return out;
    const FieldRanges& r = RangesOf(id);
    for (int i = 0; i < 4; ++i) {
        const std::string_view g = groups[i];
        if (g.empty() || g.size() > 3 ||
            !std::all_of(g.begin(), g.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int value = std::atoi(std::string(g).c_str());
        if (value >= r.lo[i] && value <= r.hi[i]) out[i] = value;
    }
    return out;
}

// True when the box id holds the address whole: every field has a value,
// and a mask is one run of 1-bits from the top.
bool HoldsWhole(int id, const std::array<int, 4>& fields) {
    if (std::any_of(fields.begin(), fields.end(), [](int f) { return f < 0; })) return false;
    if (id != COTDRIPSet::IDC_MASK) return true;
    const std::uint32_t mask = controls::AddressFromFields(fields);
    return controls::NormaliseSubnetMask(mask) == mask;
}

}  // namespace

std::string PaddedAddress(const std::string& dotted) {
    std::string out;
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? dotted.find('.', pos) : std::string::npos;
        std::string octet =
            pos <= dotted.size()
                ? dotted.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos)
                : std::string();
        if (octet.size() == 1) octet = "00" + octet;
        if (octet.size() == 2) octet = "0" + octet;
        if (i) out += '.';
        out += octet;
        pos = dot == std::string::npos ? dotted.size() + 1 : dot + 1;
    }
    return out;
}

bool IsPaddedAddress(const std::string& text) {
    if (text.size() != 15) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dot = i % 4 == 3;
        if (dot ? text[i] != '.' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

COTDRIPSet::COTDRIPSet(platform::CWnd* pParent) : CDialog(IpSetTemplate(), pParent) {
    OnClicked(IDC_CONNECT, [this] { OnConnect(); });
    OnClicked(IDC_DO_NOT_CONNECT, [this] { OnDoNotConnect(); });
    OnClicked(IDC_READ_IP, [this] { OnReadIpFromInstrument(); });
    OnClicked(IDC_WRITE_IP, [this] { OnWriteIpToInstrument(); });
    for (int i = 0; i < kNetworkBoxCount; ++i) {
        OnChange(kNetworkBoxes[i].id, [this, i] {
            m_bUntyped[i] = false;
            if (kNetworkBoxes[i].id == IDC_MASK) m_ipMask.KeepAsShown(false);
        });
    }
}

void COTDRIPSet::ShowNetwork() {
    for (int i = 0; i < kNetworkBoxCount; ++i) {
        const NetworkBox& box = kNetworkBoxes[i];
        const std::array<int, 4> fields = HeldFields(box.id, m_IpPortSetup.*box.member);
        SetAddress(box.id, fields[0], fields[1], fields[2], fields[3]);
        m_bUntyped[i] = !HoldsWhole(box.id, fields);
    }
    m_ipMask.KeepAsShown(m_bUntyped[2]);
}

bool COTDRIPSet::OnInitDialog() {
    CDialog::OnInitDialog();
    m_RecordData.ReadIpPort(&m_IpPort);
    m_RecordData.ReadIpPortSetup(&m_IpPortSetup);
    for (const FieldRanges& r : kRanges)
        for (int field = 0; field < 4; ++field)
            SetFieldRange(r.id, field, r.lo[field], r.hi[field]);
    m_ipMask.SubclassDlgItem(IDC_MASK, this);

    SetItemText(IDC_LINK_ADDRESS, m_IpPort.strIP);
    // The stored PORT is not shown: the program always connects to one port.
    m_nPort = kPort;
    SetItemText(IDC_PORT, platform::Format("%d", m_nPort));
    ShowNetwork();

    // The connected instrument's model while the link is open, else the
    // current trace's: a model named by a connection that has since closed
    // says nothing about the instrument the user will connect to.
    // An instrument whose model could not be read may have none.
    const bool network = IsSkModel(theApp.ExchangeModel()) && !theApp.ConnectedModelUnknown();
    controls::ShowAndEnable(*this, kNetworkControls, network);
    SetWindowPos(0, 0, 300, network ? 370 : 200, platform::SWP_NOMOVE | platform::SWP_NOZORDER);
    CenterWindow();
    return true;
}

void COTDRIPSet::OnConnect() {
    const std::vector<int> fields = GetAddress(IDC_LINK_ADDRESS);
    const bool complete = fields.size() == 4 &&
                          std::none_of(fields.begin(), fields.end(), [](int f) { return f < 0; });
    m_bAddressIncomplete = !complete;
    m_dwLinkAddress =
        complete ? controls::AddressFromFields({fields[0], fields[1], fields[2], fields[3]}) : 0;
    m_nPort = std::atoi(ItemText(IDC_PORT).c_str());
    // No address (a blank field): the caller refuses it, and [IPPORT] keeps
    // the last address that could be connected to.
    if (m_dwLinkAddress != 0) {
        m_IpPort.strIP = ItemText(IDC_LINK_ADDRESS);
        m_IpPort.strPort = platform::Format("%d", m_nPort);
        if (!m_RecordData.WriteIpPort(m_IpPort)) ReportWriteFailure(m_RecordData.GetIniPath());
    }
    CDialog::OnOK();
}

void COTDRIPSet::OnDoNotConnect() {
    EndDialog(platform::IDCANCEL);
}

void COTDRIPSet::OnReadIpFromInstrument() {
    if (!theApp.m_Command.Handshake()) {
        m_failedRead.ReadFailed(NetworkTexts());
        LangMessageBox(kConnectFailedText);
        return;
    }
    std::string network;
    if (!theApp.m_Command.ReadIPGatewayMask(&network)) {
        m_failedRead.ReadFailed(NetworkTexts());
        LangMessageBox(kReadFailed);
        return;
    }
    m_failedRead.Clear();
    m_IpPortSetup.strIPSetup = wire::Slice(network, 0, 15);
    m_IpPortSetup.strGateWaySetup = wire::Slice(network, 15, 15);
    m_IpPortSetup.strMASKSetup = wire::Slice(network, 30, 15);
    ShowNetwork();
    if (!m_RecordData.WriteIpPortSetup(m_IpPortSetup))
        ReportWriteFailure(m_RecordData.GetIniPath());
}

std::vector<std::string> COTDRIPSet::NetworkTexts() const {
    std::vector<std::string> texts;
    for (const NetworkBox& box : kNetworkBoxes) texts.push_back(ItemText(box.id));
    return texts;
}

void COTDRIPSet::OnWriteIpToInstrument() {
    // An address the box could not show whole (a stored or read one with an
    // octet past its field's range, a mask that is not contiguous, a blank
    // field) would give the instrument a value nobody chose: refused, naming
    // it, before anything is stored or sent, until the user types it.
    if (m_failedRead.Refuses(NetworkTexts())) return;
    IpPortSetupRecord taken = m_IpPortSetup;
    for (int i = 0; i < kNetworkBoxCount; ++i) {
        const NetworkBox& box = kNetworkBoxes[i];
        const std::string text = ItemText(box.id);
        if (m_bUntyped[i] || !HoldsWhole(box.id, HeldFields(box.id, text))) {
            wire::ShowRefusedField(box.key);
            return;
        }
        taken.*box.member = PaddedAddress(text);
    }
    m_IpPortSetup = taken;
    const std::string network =
        m_IpPortSetup.strIPSetup + m_IpPortSetup.strGateWaySetup + m_IpPortSetup.strMASKSetup;
    if (!theApp.m_Command.Handshake()) {
        LangMessageBox(kConnectFailedText);
        return;
    }
    if (!m_RecordData.WriteIpPortSetup(m_IpPortSetup))
        ReportWriteFailure(m_RecordData.GetIniPath());
    if (!theApp.m_Command.WriteIPGatewayMask(network)) LangMessageBox(kWriteFailed);
}
