#include "calibration/respond.h"

CRespond::CRespond(platform::CWnd* pParent)
    : CRespondEditor(respondeditor::EditorTemplate(IDD, "Respond"), respond::Layout::Standard,
                     pParent) {}

void CRespond::RowTextToCodes(const std::string& strWaveLength, const std::string& strRange,
                              const std::string& strPulseWidth, int* k, int* l, int* m,
                              RespondRecord* tempRespond, double* dSamplingRate) {
    respond::RowTextToCodes(respond::Layout::Standard, strWaveLength, strRange, strPulseWidth, k, l,
                            m, tempRespond, dSamplingRate);
}
