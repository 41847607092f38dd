#pragma once
// The zero-drift table editor: the table in a list of two entries per row
// with the amplifier settings of each, noise lines outside their limits in
// red and counted, read from and written to the instrument, saved to and
// opened from table files, and two table files compared.
#include "calibration/zerotableeditor.h"

class CZeroRespond : public CZeroTableEditor {
public:
    enum : int {
        IDD = 161,
        IDC_COMPARE = 1114,
        IDC_TRAN = 2001,
        IDC_READ = 2007,
        IDC_SAVE = 2006,
        IDC_OPEN = 2005,
    };

    explicit CZeroRespond(platform::CWnd* pParent = nullptr);
    ~CZeroRespond() override;

protected:
    void SetUpLayout() override;
    // Opened only for instruments with a zero-drift table.
    bool RefusesConnectedInstrument() override;
};
