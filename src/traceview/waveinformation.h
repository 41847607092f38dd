#pragma once
// CWaveInformation: the trace information dialog (146). It shows the
// descriptive information of the current trace (corporation, operator, cable
// and fibre, fibre type, direction, locations, current data flag, comment,
// test date and time) and stores what the user changed on OK; Cancel, Escape
// and the close box leave the trace as it was.
#include <ctime>

#include "platform/dialog.h"

class CWaveInformation : public platform::CDialog {
public:
    explicit CWaveInformation(platform::CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The moment the dialog was made: the date shown for a trace without one.
    std::tm m_tmCreated{};
};
