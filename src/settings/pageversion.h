#pragma once
// The version page (dialog 160): the instrument's serial number and the
// versions of its parts, read from the instrument, the writable ones written
// back, and a copy kept in [VERSION]. For SK7710 and RM5400 traces it also
// shows the MAC address and reads everything when it opens. The Setup sheet
// builds and titles it but never adds it.
#include "core/recorddata.h"
#include "platform/window/propsheet.h"

class Cpageversion : public platform::CPropertyPage {
public:
    enum : int {
        IDD = 160,
        IDC_SERIAL = 1078,
        IDC_SOFTWARE = 1080,
        IDC_HARDWARE = 1081,
        IDC_DSP = 1082,
        IDC_BIOS = 1083,
        IDC_KERNEL = 1084,
        IDC_FPGA = 1085,
        IDC_QUORLIX = 1086,
        IDC_QT = 1087,
        IDC_CPLD1 = 1088,
        IDC_FILESYSTEM = 1089,
        IDC_CPLD2 = 1090,
        IDC_CPLD3 = 1091,
        IDC_CPLD4 = 1092,
        IDC_MAC = 1093,
        IDC_SERIAL_LABEL = 1171,
        IDC_SOFTWARE_LABEL = 1172,
        IDC_HARDWARE_LABEL = 1173,
        IDC_DSP_LABEL = 1174,
        IDC_BIOS_LABEL = 1175,
        IDC_KERNEL_LABEL = 1176,
        IDC_FPGA_LABEL = 1177,
        IDC_QT_LABEL = 1178,
        IDC_QUORLIX_LABEL = 1179,
        IDC_CPLD_LABEL = 1180,
        IDC_FILESYSTEM_LABEL = 1181,
        IDC_MAC_LABEL = 1459,
        IDC_READ = 1067,
        IDC_WRITE = 1068,
    };

    Cpageversion();

    bool OnInitDialog() override;
    // OK and Apply store the boxes in [VERSION] first.
    void OnOK() override;
    bool OnApply() override;

    // "OTDR-->PC": handshake, every version into its box, the exit command.
    void OnReadFromInstrument();
    // "PC-->OTDR": handshake, every text checked, the writable versions,
    // the exit command.
    void OnWriteToInstrument();
    // The boxes into the record, the record into [VERSION].
    void SaveToIni();

    VersionInfoRecord m_VersionInfo;
    CRecordData m_RecordData;

private:
    // The instrument the page talks to is of the SK7710 family (the
    // connected one, else the current trace's).
    static bool IsSkInstrument();
    // True when every text the write sends fits its field; otherwise the
    // message naming the first that does not has been shown.
    bool WriteFieldsFit() const;
};
