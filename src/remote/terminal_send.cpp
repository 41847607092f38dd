// The terminal's Send: the selected entry goes to the instrument as the list
// holds it; an answer that begins with the request's echo is shown raw and,
// for seven known echoes, decoded.
#include "core/cellcheck.h"
#include "link/commandsupport.h"
#include "link/transport.h"
#include "remote/terminal.h"

using namespace terminal;

namespace {

// Whether answer is request's answer: it begins with the echo of request's
// keyword (its text up to the first '?', with '.' in its place). The late
// rest of an earlier reply, which the instrument sent after its exchange
// had ended, does not.
bool AnswersRequest(const std::string& request, const std::string& answer) {
    const size_t mark = request.find('?');
    if (mark == std::string::npos) return false;
    return answer.starts_with(wire::EchoOf(std::string_view(request).substr(0, mark + 1)));
}

}  // namespace

void CTerminal::OnSend() {
    const int selected = GetCurSel(IDC_COMMAND);
    if (selected < 0) return;
    const std::string request = GetLBText(IDC_COMMAND, selected);
    if (request.empty()) return;
    if (selected == kStartEntry || selected == kManualStartEntry) {
        // The refractive index must be a number (an empty or other text
        // would compose 00000) that fits its five hexadecimal digits.
        if (!cellcheck::IsNumberOf(cellcheck::NumberKind::Real, m_strIndexText)) {
            wire::ShowRefusedField("Refractive Index");
            return;
        }
        if (!wire::HexFits("Refractive Index", m_nIndexValue, 5)) return;
    }
    if (selected == kManualStartEntry) {
        // A range or pulse width the user has not chosen (a stored value no
        // radio offers) would leave its code out of the request.
        if (const char* group =
                UnchosenManualGroup(GetCheckedRadioButton(IDC_RANGE_2KM, IDC_RANGE_300M),
                                    GetCheckedRadioButton(IDC_PULSE_5NS, IDC_PULSE_20US))) {
            wire::ShowRefusedField(group);
            return;
        }
    }
    if (selected == kWriteNetworkEntry) {
        // A box with an empty field would compose a short, malformed network
        // text that the instrument would take as its new address.
        if (!CarriesWholeNetwork(request)) {
            wire::ShowRefusedField(IncompleteNetworkBox(ItemText(IDC_IP_ADDRESS),
                                                        ItemText(IDC_GATEWAY), ItemText(IDC_MASK)));
            return;
        }
    }

    std::string answer;
    if (!SendCommandText(request, COMMAND_TIMEOUT_MS, &answer)) return;
    // Another request's reply is not shown as this one's answer.
    if (!AnswersRequest(request, answer)) return;
    SetItemText(IDC_REPLY, answer);

    const Decoded d = DecodeAnswer(request, answer);
    switch (d.kind) {
        case Decoded::Kind::None:
            return;
        case Decoded::Kind::Result:
            SetItemText(IDC_RESULT, d.result);
            return;
        case Decoded::Kind::Network:
            SetItemText(IDC_IP_ADDRESS, d.network[0]);
            SetItemText(IDC_GATEWAY, d.network[1]);
            SetItemText(IDC_MASK, d.network[2]);
            return;
        case Decoded::Kind::EventSum:
            SetItemText(IDC_ANNOUNCEMENT, answer);
            SetItemText(IDC_RESULT, d.result);
            ReadEvents(d.eventPackets, d.eventCount);
            return;
        case Decoded::Kind::CurveSum:
            SetItemText(IDC_ANNOUNCEMENT, answer);
            SetItemText(IDC_RESULT, d.result);
            ReadCurve(d.curvePackets, d.curvePoints, d.distanceKm);
            return;
    }
}
