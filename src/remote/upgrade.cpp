// The program download dialog: its control table, Connect and the upgrade
// commands.
#include "remote/upgrade.h"

#include <string>

#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

using platform::Ctl;
namespace Style = platform::Style;

namespace {

// Builds the program download dialog and words the upgrade commands. Each command method hands its
// request and the expected answer to UpgradeExchange, which sends the one, compares the other and
// reports 1 or 0. OnConnect runs the handshake this way and writes the outcome into the log. A
// timer runs from OnInitDialog until OnOK or OnCancel stops it.
const platform::DialogTemplate& UpgradeTemplate() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const platform::DialogTemplate kTemplate{
        CUpgrade::IDD,
        "Dialog",
        {316, 184},
        {"MS Shell Dlg", 8},
        {
            {CUpgrade::IDC_LOG,
             Ctl::Edit,
             "",
             {7, 7, 230, 146},
             Style::Multiline | Style::ReadOnly | Style::Border | Style::VScrollBar},
            {CUpgrade::IDC_PROGRESS, Ctl::Progress, "", {7, 161, 230, 14}},
            {CUpgrade::IDC_CONNECT, Ctl::Button, "Connect", {246, 7, 62, 14}},
            {CUpgrade::IDC_APP_PROGRAM, Ctl::Button, "App Program", {246, 29, 62, 14}},
            {CUpgrade::IDC_DSP_PROGRAM, Ctl::Button, "DSP Program", {246, 51, 62, 14}},
            {CUpgrade::IDC_FONT_LIB, Ctl::Button, "Font Lib File", {246, 73, 62, 14}},
            {CUpgrade::IDC_WRITE_FLASH, Ctl::Button, "Write Flash", {246, 95, 62, 14}},
            {CUpgrade::IDC_CLEAR, Ctl::Button, "CLEAR", {246, 117, 62, 14}},
        }};
    return kTemplate;
}

// One upgrade command: the request, then the whole answer compared.
int UpgradeExchange(const std::string& request, const std::string& expected) {
    wire::Reply reply;
    // A failed exchange and a wrong answer both end as 0; the caller cannot tell them apart.
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply)) return 0;
    return wire::WholeEcho(reply, expected) ? 1 : 0;
}

}  // namespace

CUpgrade::CUpgrade(platform::CWnd* pParent) : CDialog(UpgradeTemplate(), pParent) {
    OnClicked(IDC_CONNECT, [this] { OnConnect(); });
    OnClicked(IDC_APP_PROGRAM, [] { platform::MessageBox("OnBnClickedButtonAppprogram"); });
    OnClicked(IDC_DSP_PROGRAM, [] {});
    OnClicked(IDC_FONT_LIB, [] { platform::MessageBox("OnBnClickedButtonFontlibfile"); });
    OnClicked(IDC_WRITE_FLASH, [] {});
    OnClicked(IDC_CLEAR, [] { platform::MessageBox("OnBnClickedButtonClear"); });
    OnChange(IDC_LOG, [] {});
    OnTimerEvent(kTimer, [] {});
}

bool CUpgrade::OnInitDialog() {
    // No language texts: the template's texts stay in every language.
    SetTimer(kTimer, kTimerPeriodMs);
    return true;
}

void CUpgrade::OnOK() {
    // Stopped before the base class ends the dialog, so that no tick is left running for a closed
    // one.
    KillTimer(kTimer);
    CDialog::OnOK();
}

void CUpgrade::OnCancel() {
    KillTimer(kTimer);
    CDialog::OnCancel();
}

void CUpgrade::OnConnect() {
    // Emptied before the exchange, so the outcome of an earlier try does not stand there while
    // this one waits for its answer.
    SetItemText(IDC_LOG, "");
    SetItemText(IDC_LOG, UpgradeHandshake() ? "连接成功\r\n" : "连接失败\r\n");
}

int CUpgrade::UpgradeHandshake() {
    return UpgradeExchange("UPGRADE:HANDShake?", "UPGRADE:HANDShake.");
}

int CUpgrade::UpgradeAppDownload(int n) {
    // The number goes out with the request only: for n = 2 "UPGRADE:APPDownload?2" is sent, and
    // the answer expected is the same for each n.
    return UpgradeExchange(platform::Format("UPGRADE:APPDownload?%d", n), "UPGRADE:APPDownload.");
}

int CUpgrade::UpgradeDspDownload(int n) {
    return UpgradeExchange(platform::Format("UPGRADE:DSPDownload?%d", n), "UPGRADE:DSPDownload.");
}

int CUpgrade::UpgradeFontDownload(int n) {
    return UpgradeExchange(platform::Format("UPGRADE:FONTDownload?%d", n), "UPGRADE:FONTDownload.");
}

int CUpgrade::UpgradeFlashBegin() {
    return UpgradeExchange("UPGRADE:FLASHBegin?", "UPGRADE:FLASHBegin.");
}

int CUpgrade::UpgradeFlashSector(int n) {
    // As with the downloads, the answer does not say which sector it belongs to.
    return UpgradeExchange(platform::Format("UPGRADE:FLASHSEC?%d", n), "UPGRADE:FLASHSEC.");
}
