/*
 * Binds the shared table editor to the new layout: the constructor hands over its dialog template
 * and layout, and the static label lookup forwards to the common one with that layout fixed.
 */
#include "calibration/respondnew.h"

CRespondNew::CRespondNew(platform::CWnd* pParent)
    : CRespondEditor(respondeditor::EditorTemplate(IDD, "Respond_New"), respond::Layout::New,
                     pParent) {}

void CRespondNew::RowTextToCodes(const std::string& strWaveLength, const std::string& strRange,
                                 const std::string& strPulseWidth, int* k, int* l, int* m,
                                 RespondRecord* tempRespond, double* dSamplingRate) {
    respond::RowTextToCodes(respond::Layout::New, strWaveLength, strRange, strPulseWidth, k, l, m,
                            tempRespond, dSamplingRate);
}
