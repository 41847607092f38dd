#pragma once
// The connection dialog (dialog 145): the address of the instrument the
// program connects to, kept in [IPPORT], and, for the SK7710 and RM5400
// instruments, the instrument's own IP address, gateway and subnet mask,
// read from and written to it over the open connection and kept in
// [IPPORTSETUP]. The connect command runs it modally and, after IDOK, reads
// m_dwLinkAddress, m_nPort and m_strTCPorUDP.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/subnetmaskctrl.h"
#include "core/recorddata.h"
#include "link/failedread.h"
#include "platform/window/dialog.h"

class COTDRIPSet : public platform::CDialog {
public:
    enum : int {
        IDD = 145,
        IDC_LINK_LABEL = 1155,
        IDC_LINK_ADDRESS = 2008,
        IDC_PORT_LABEL = 1156,
        IDC_PORT = 2009,
        IDC_CONNECT = 1157,
        IDC_DO_NOT_CONNECT = 1158,
        IDC_SETUP_GROUP = 1298,
        IDC_INSTRUMENT_IP_LABEL = 1159,
        IDC_INSTRUMENT_IP = 2010,
        IDC_MASK_LABEL = 1299,
        IDC_MASK = 1300,
        IDC_GATEWAY_LABEL = 1160,
        IDC_GATEWAY = 2011,
        IDC_READ_IP = 2007,
        IDC_WRITE_IP = 1121,
    };
    // The only port the program connects to.
    static constexpr int kPort = 5888;
    // The instrument's address, gateway and mask.
    static constexpr int kNetworkBoxCount = 3;

    explicit COTDRIPSet(platform::CWnd* pParent = nullptr);

    bool OnInitDialog() override;

    void OnConnect();
    void OnDoNotConnect();
    void OnReadIpFromInstrument();
    void OnWriteIpToInstrument();

    CRecordData m_RecordData;
    IpPortRecord m_IpPort;
    IpPortSetupRecord m_IpPortSetup;
    int m_nPort = kPort;
    // The link address, first octet in the most significant byte; 0 when a
    // field of the address was left blank (no address to connect to, and
    // nothing stored).
    std::uint32_t m_dwLinkAddress = 0;
    // Set by Connect when a field of the link address was left blank, so
    // the caller can say the address is incomplete rather than unreachable.
    bool m_bAddressIncomplete = false;
    std::string m_strTCPorUDP = "TCP";
    CSubnetMaskCtrl m_ipMask;

private:
    // Shows m_IpPortSetup in the three network boxes, each as far as its box
    // can hold it.
    void ShowNetwork();
    // The three network boxes' texts, as the user sees them.
    std::vector<std::string> NetworkTexts() const;

    // After a failed read the boxes hold what is stored, not the
    // instrument's network: written back untouched, they would move it.
    FailedReadGuard m_failedRead;

    // Per network box: it was last set to an address it cannot hold whole
    // (stored or read), and the user has not typed in it since.
    bool m_bUntyped[kNetworkBoxCount] = {};
};

// An address text as [IPPORTSETUP] and the instrument keep it: each of the
// four octets cut at the first three '.' with one or two digits padded to
// three ("192.168.1.85" gives "192.168.001.085").
std::string PaddedAddress(const std::string& dotted);
// True for four octets of three decimal digits joined by '.' (the form
// PaddedAddress gives a complete address).
bool IsPaddedAddress(const std::string& text);
