// The Tool menu's Connect and the toolbar's last button: the connection
// dialog, then the old connection closed and the new one opened, the outcome
// told, and the connected instrument's model recorded for the features that
// choose their variant by it.
#include <cstdint>
#include <string>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "link/socketcomm.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"
#include "settings/otdripset.h"
#include "traceview/waveview.h"

namespace {

constexpr LangTexts kConnectedText{"Succeed to connect OTDR!", "连接OTDR成功!",
                                   "Удастся подключить OTDR!"};
constexpr LangTexts kNotConnectedText{"Failed to connect OTDR!", "连接OTDR失败!",
                                      "Не удалось подключиться OTDR!"};
constexpr LangTexts kModelUnreadText{
    "The instrument's model could not be read. Connect again before reading or writing its "
    "settings.",
    "无法读取仪器的型号。请重新连接后再读写其参数。",
    "Не удалось прочитать модель прибора. Подключитесь снова, прежде чем читать или "
    "записывать его параметры."};
constexpr LangTexts kIncompleteAddressText{"The IP address is incomplete.", "IP地址不完整。",
                                           "IP-адрес введён не полностью."};

// The two model texts the package count names when the instrument does not
// answer the model query.
constexpr const char* kNewerModel = "RM6100";
constexpr const char* kOlderModel = "RM5100";

// An address whose first octet is the most significant byte, as dotted text.
std::string DottedAddress(std::uint32_t address) {
    return platform::Format("%u.%u.%u.%u", (address >> 24) & 0xFFu, (address >> 16) & 0xFFu,
                            (address >> 8) & 0xFFu, address & 0xFFu);
}

}  // namespace

void CWaveView::OnLink() {
    platform::Sleep(1000);
    ConnectInstrument();
}

void CWaveView::ConnectInstrument() {
    COTDRIPSet m_dlgOTDRSet(this);
    if (m_dlgOTDRSet.DoModal() != platform::IDOK) return;
    const std::string m_IP = DottedAddress(m_dlgOTDRSet.m_dwLinkAddress);
    const std::string m_Port = platform::Format("%d", m_dlgOTDRSet.m_nPort);
    const std::string m_TCPorUDP = m_dlgOTDRSet.m_strTCPorUDP;
    const int type = m_TCPorUDP == "UDP" ? SOCKET_TYPE_DGRAM : SOCKET_TYPE_STREAM;

    // An address with a blank field, or 0.0.0.0, names no instrument: the
    // system would take 0.0.0.0 for this machine. Refused before anything is
    // closed, so the connection that was open stays usable.
    if (m_dlgOTDRSet.m_bAddressIncomplete) {
        LangMessageBox(kIncompleteAddressText);
        return;
    }
    if (m_dlgOTDRSet.m_dwLinkAddress == 0) {
        LangMessageBox(kNotConnectedText);
        return;
    }
    theApp.m_Socket.StopComm();
    // The closed link's instrument is no longer the one spoken to: its model
    // is forgotten, so what goes by the connected model follows the current
    // trace until a connection names a model again.
    theApp.m_strModel.clear();
    theApp.m_bModelUnknown = false;
    theApp.m_bModelByFallback = false;
    theApp.m_bModelFromBareEcho = false;
    const bool bSuccess = theApp.m_Socket.ConnectTo(m_IP, m_Port, SOCKET_FAMILY_INET, type);
    if (!bSuccess) {
        LangMessageBox(kNotConnectedText);
        theApp.m_Socket.StopComm();
        return;
    }
    // The model is asked only once the user has seen the outcome.
    LangMessageBox(kConnectedText);
    platform::Sleep(10);
    std::string m_Modelname;
    bool answered = false;
    if (theApp.m_Command.ReadModelName(&m_Modelname, &answered)) {
        theApp.m_strModel = m_Modelname;
        // The empty model is a plain instrument only where nothing follows
        // the bare echo: a name that comes after the query's time-out
        // withdraws it before anything that goes by model is sent. Counted
        // from here.
        if (m_Modelname.empty()) {
            theApp.m_bModelFromBareEcho = true;
            theApp.m_Socket.m_nDiscardedBytes = 0;
        }
        return;
    }
    // The instrument answered, but its reply named no model the program
    // knows (cut short, another text, or a name behind a spoilt echo): the
    // connection stays, and what goes by model waits for a connect that
    // names one. The package count is not asked: it cannot tell an SK7710
    // from an RM6100, and would name one for the other.
    if (answered) {
        theApp.m_bModelUnknown = true;
        LangMessageBox(kModelUnreadText);
        return;
    }
    // No answer to the model query (nothing came, or neither its echo nor a
    // known name): the package count names the model. But
    // an instrument that answers late does answer it, and its reply, now
    // waiting or coming during the package-count exchange, names no model
    // of the count's: the model is then unknown, as it is when the package
    // count's own reply fails. Only an instrument that answers neither
    // query at all is taken for the older model.
    const bool lateModelReply = theApp.m_Socket.DiscardPending() > 0;
    std::string strPackSum;
    bool packSumAnswered = false;
    const bool packSumRead = theApp.m_Command.ReadZeroRespondPacksum(&strPackSum, &packSumAnswered);
    if (!lateModelReply && (packSumRead || !packSumAnswered)) {
        theApp.m_strModel =
            packSumRead && theApp.m_Util.HexToInt(strPackSum) == 4 ? kNewerModel : kOlderModel;
        // Named from no answer to the model query: a model reply (or a
        // package-count reply) that comes later still withdraws the name
        // before anything that goes by model is sent. Counted from here.
        theApp.m_bModelByFallback = true;
        theApp.m_Socket.m_nDiscardedBytes = 0;
    } else {
        theApp.m_bModelUnknown = true;
        LangMessageBox(kModelUnreadText);
    }
}
