#include "calibration/portreflect.h"

#include <functional>

#include "appstate/verdanex.h"
#include "calibration/autoamend.h"
#include "platform/core/text.h"
#include "platform/core/thread.h"
#include "platform/core/timing.h"

namespace {

// Carries out change on the GUI thread, on the dialog of the block, and
// waits until it is done.
void Report(const PortReflectControls& c, const std::function<void(platform::CWnd&)>& change) {
    platform::CallOnGuiThread([&] {
        if (c.dialog) change(*c.dialog);
    });
}

void SetText(const PortReflectControls& c, int id, const std::string& text) {
    Report(c, [&](platform::CWnd& dlg) { dlg.SetItemText(id, text); });
}

void DisableButtons(const PortReflectControls& c) {
    Report(c, [&](platform::CWnd& dlg) {
        for (int id : {c.amendStart, c.amendStop, c.reflectStart, c.writeSetup, c.readSetup})
            dlg.EnableItem(id, false);
    });
}

// The idle state of the buttons: all but the test-parameter Stop enabled.
void GiveButtonsBack(const PortReflectControls& c) {
    Report(c, [&](platform::CWnd& dlg) {
        for (int id : {c.amendStart, c.reflectStart, c.writeSetup, c.readSetup})
            dlg.EnableItem(id, true);
        dlg.EnableItem(c.amendStop, false);
    });
}

void ShowMessage(const LangTexts& text) {
    platform::CallOnGuiThread([&] { LangMessageBox(text); });
}

// A failed exchange (or the time limit): message B first, then the status
// and result as the road says, the buttons back, and the flag cleared last.
int EndAfterFailure(const PortReflectControls& c, bool emptyTexts) {
    ShowMessage(kConnectFailedText);
    if (emptyTexts) {
        SetText(c, c.status, "");
        SetText(c, c.result, "");
    }
    GiveButtonsBack(c);
    theApp.m_bAutoAmendBusy = 0;
    return 0;
}

}  // namespace

std::string PortReflectResultText(int da, int ad) {
    return platform::Format("0x%x , %d", static_cast<unsigned>(da), ad);
}

int PortReflectProc(PortReflectControls* controls) {
    if (!controls) return 0;
    const PortReflectControls& c = *controls;
    COTDRCommand& cmd = theApp.m_Command;

    SetText(c, c.result, "");
    DisableButtons(c);
    SetText(c, c.status, LangText(autoamend::kProcessingText));

    if (!cmd.OpenPortReflect()) return EndAfterFailure(c, false);

    int endOk = 0, da = 0, ad = 0;
    const unsigned long start = platform::GetTickCount();
    const unsigned long limit =
        static_cast<unsigned long>(platform::ScaledLimitMs(PORT_REFLECT_TIME_LIMIT_MS));
    while (endOk == 0) {
        // A letter other than "Y", "N" and "E" leaves the state as it was.
        if (!cmd.ReadPortReflect(&endOk, &da, &ad)) return EndAfterFailure(c, true);
        if (endOk != 0) break;
        if (platform::GetTickCount() - start >= limit) return EndAfterFailure(c, true);
        platform::Sleep(PORT_REFLECT_POLL_PAUSE_MS);
    }

    const bool finished = endOk == 1;
    SetText(c, c.status, LangText(finished ? autoamend::kCompleteText : autoamend::kFailureText));
    SetText(c, c.result, finished ? PortReflectResultText(da, ad) : std::string());
    GiveButtonsBack(c);
    theApp.m_bAutoAmendBusy = 0;
    platform::Sleep(10);
    return 1;
}
