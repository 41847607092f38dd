#pragma once
// The frequency-response table editor of the standard layout (dialog 139,
// "Respond"): 44 rows, 2 wavelengths x 22 (range, pulse width) points.
#include "calibration/respondeditor.h"

class CRespond : public CRespondEditor {
public:
    static constexpr int IDD = 139;

    explicit CRespond(platform::CWnd* pParent = nullptr);

    // The standard layout's label texts to indexes, codes and sampling rate.
    static void RowTextToCodes(const std::string& strWaveLength, const std::string& strRange,
                               const std::string& strPulseWidth, int* k, int* l, int* m,
                               RespondRecord* tempRespond, double* dSamplingRate);

    RespondRecord m_RespondTable[respond::kWaveCount][respond::kStandardRanges]
                                [respond::kStandardPulses];

protected:
    RespondRecord& TableCell(int k, int l, int m) override { return m_RespondTable[k][l][m]; }
};
