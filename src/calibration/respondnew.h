#pragma once
// The frequency-response table editor of the new layout (dialog 171,
// "Respond_New"): 90 rows, 2 wavelengths x 45 (range, pulse width) points.
#include "calibration/respondeditor.h"

class CRespondNew : public CRespondEditor {
public:
    static constexpr int IDD = 171;

    explicit CRespondNew(platform::CWnd* pParent = nullptr);

    // The new layout's label texts to indexes, codes and sampling rate.
    static void RowTextToCodes(const std::string& strWaveLength, const std::string& strRange,
                               const std::string& strPulseWidth, int* k, int* l, int* m,
                               RespondRecord* tempRespond, double* dSamplingRate);

    RespondRecord m_RespondTable[respond::kWaveCount][respond::kNewRanges][respond::kNewPulses];

protected:
    RespondRecord& TableCell(int k, int l, int m) override { return m_RespondTable[k][l][m]; }
};
