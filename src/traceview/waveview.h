#pragma once
// The trace window's view: the form of dialog 103 that holds the plot, the
// trace selector, the markers and the language list. It is the program's
// hub; the application reaches it through theApp.m_pWaveView.
#include "platform/docview.h"

class CWaveView : public platform::CFormView {
public:
    // The remote-measurement poll runs on this timer.
    static constexpr int kPollTimer = 1;
    static constexpr int kPollPeriodMs = 10000;

    CWaveView();
    ~CWaveView() override;

    int OnCreate() override;
    void OnInitialUpdate() override;
    void OnTimer(int id) override;

    // Visible Y span in dB for Y zoom levels 0..8.
    double m_dYSpan[9] = {};
    // Distance unit of lists, labels and reports: 0 km, 1 kft, 2 mi.
    int m_nDistanceUnit = 0;
};
