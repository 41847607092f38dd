// The version page: its control table, opening, the instrument exchanges and
// the copy in [VERSION].
#include "settings/pageversion.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "controls/dlgbind.h"
#include "controls/showenable.h"
#include "core/models.h"
#include "core/writefailure.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

using platform::Ctl;
namespace Style = platform::Style;
using P = Cpageversion;

namespace {

// One row per version: label on the left, box on the right; the four CPLD
// boxes stand side by side.
const platform::DialogTemplate& VersionTemplate() {
    // Columns are in dialog units. The four CPLD boxes fill the width of one ordinary box: the
    // last starts at offset 87 and is 25 wide, ending at 112, which is kBoxW. The two buttons do
    // the same with 54 + 4 + 54.
    constexpr int kLabelX = 7, kLabelW = 88, kBoxX = 98, kBoxW = 112;
    // Top of row i, 15 units apart: row(0) is 8 and row(12) is 188. The buttons, 4 lower and 14
    // high, end at 206, inside the dialog's 215. Labels sit 2 lower than their boxes to centre 8
    // units of text in 12. A further row needs a taller dialog.
    auto row = [](int i) { return 8 + 15 * i; };
    // Static because the function returns a reference: the template is built on the first call and
    // outlives the page that is constructed from it.
    static const platform::DialogTemplate kTemplate{
        P::IDD,
        "版本信息",
        {220, 215},
        {"MS Shell Dlg", 8},
        {
            {P::IDC_SERIAL_LABEL, Ctl::Static, "序列号：", {kLabelX, row(0) + 2, kLabelW, 8}},
            {P::IDC_SERIAL, Ctl::Edit, "", {kBoxX, row(0), kBoxW, 12}},
            {P::IDC_SOFTWARE_LABEL, Ctl::Static, "软件版本号：", {kLabelX, row(1) + 2, kLabelW, 8}},
            {P::IDC_SOFTWARE, Ctl::Edit, "", {kBoxX, row(1), kBoxW, 12}, Style::ReadOnly},
            {P::IDC_HARDWARE_LABEL, Ctl::Static, "硬件版本号：", {kLabelX, row(2) + 2, kLabelW, 8}},
            {P::IDC_HARDWARE, Ctl::Edit, "", {kBoxX, row(2), kBoxW, 12}},
            {P::IDC_DSP_LABEL, Ctl::Static, "DSP版本号：", {kLabelX, row(3) + 2, kLabelW, 8}},
            {P::IDC_DSP, Ctl::Edit, "", {kBoxX, row(3), kBoxW, 12}, Style::ReadOnly},
            {P::IDC_BIOS_LABEL, Ctl::Static, "BIOS版本号：", {kLabelX, row(4) + 2, kLabelW, 8}},
            {P::IDC_BIOS, Ctl::Edit, "", {kBoxX, row(4), kBoxW, 12}, Style::ReadOnly},
            {P::IDC_KERNEL_LABEL, Ctl::Static, "内核版本号：", {kLabelX, row(5) + 2, kLabelW, 8}},
            {P::IDC_KERNEL, Ctl::Edit, "", {kBoxX, row(5), kBoxW, 12}, Style::ReadOnly},
            {P::IDC_FPGA_LABEL, Ctl::Static, "FPGA版本号：", {kLabelX, row(6) + 2, kLabelW, 8}},
            {P::IDC_FPGA, Ctl::Edit, "", {kBoxX, row(6), kBoxW, 12}},
            {P::IDC_QT_LABEL, Ctl::Static, "QT版本号：", {kLabelX, row(7) + 2, kLabelW, 8}},
            {P::IDC_QT, Ctl::Edit, "", {kBoxX, row(7), kBoxW, 12}, Style::ReadOnly},
            {P::IDC_QUORLIX_LABEL,
             Ctl::Static,
             "Verdanex版本号：",
             {kLabelX, row(8) + 2, kLabelW, 8}},
            {P::IDC_QUORLIX, Ctl::Edit, "", {kBoxX, row(8), kBoxW, 12}},
            {P::IDC_CPLD_LABEL, Ctl::Static, "CPLD版本号：", {kLabelX, row(9) + 2, kLabelW, 8}},
            {P::IDC_CPLD1, Ctl::Edit, "", {kBoxX, row(9), 25, 12}},
            {P::IDC_CPLD2, Ctl::Edit, "", {kBoxX + 29, row(9), 25, 12}},
            {P::IDC_CPLD3, Ctl::Edit, "", {kBoxX + 58, row(9), 25, 12}},
            {P::IDC_CPLD4, Ctl::Edit, "", {kBoxX + 87, row(9), 25, 12}},
            {P::IDC_FILESYSTEM_LABEL,
             Ctl::Static,
             "文件系统版本号：",
             {kLabelX, row(10) + 2, kLabelW, 8}},
            {P::IDC_FILESYSTEM, Ctl::Edit, "", {kBoxX, row(10), kBoxW, 12}, Style::ReadOnly},
            {P::IDC_MAC_LABEL, Ctl::Static, "MAC 地址：", {kLabelX, row(11) + 2, kLabelW, 8}},
            {P::IDC_MAC, Ctl::Edit, "", {kBoxX, row(11), kBoxW, 12}},
            {P::IDC_READ, Ctl::Button, "OTDR-->PC", {kBoxX, row(12) + 4, 54, 14}},
            {P::IDC_WRITE, Ctl::Button, "PC-->OTDR", {kBoxX + 58, row(12) + 4, 54, 14}},
        }};
    return kTemplate;
}

constexpr LangTexts kExitFailed{"Exit failure", "退出失败", "Выйти провал"};

// The reads of one text each, in the order they go out.
struct TextRead {
    // The box that receives the text once the read has succeeded.
    int box;
    // A pointer to the member function that reads this one text; a result of zero counts as
    // failure.
    int (COTDRCommand::*read)(std::string*);
    // Shown when this read fails, just before the whole exchange is given up.
    LangTexts failed;
};
// OnReadFromInstrument walks this table from top to bottom for both model families, so DSP and QT
// are read even where their boxes are hidden. Another single-text read needs just a row here, plus
// one in VersionRows if it is to be stored.
const TextRead kReadsBeforeCpld[] = {
    {P::IDC_SERIAL,
     &COTDRCommand::ReadSerial,
     {"Read the failure of the Serial Num", "读序列号失败", "Читать ровал Серийного номера"}},
    {P::IDC_SOFTWARE,
     &COTDRCommand::ReadSoftwareVersion,
     {"Read the failure of the software version", "读软件版本号失败",
      "Читать провал версии программного обеспечения"}},
    {P::IDC_HARDWARE,
     &COTDRCommand::ReadHardwareVersion,
     {"Read the failure of the hardware version", "读硬件版本号失败",
      "Читать провал Аппаратных версии"}},
    {P::IDC_DSP,
     &COTDRCommand::ReadDSPVersion,
     {"Read the failure of the DSP version", "读DSP版本号失败", "Читать провал DSP версии"}},
    {P::IDC_BIOS,
     &COTDRCommand::ReadBIOSVersion,
     {"Read the failure of the BIOS version", "读BIOS版本号失败", "Читать провал BIOS версии"}},
    {P::IDC_KERNEL,
     &COTDRCommand::ReadKernelVersion,
     {"Read the failure of the kernel version", "读内核版本号失败", "Читать провал ядро версии"}},
    {P::IDC_FPGA,
     &COTDRCommand::ReadFPGAVersion,
     {"Read the failure of the FPGA version", "读FPGA版本号失败", "Читать провал FPGA версии"}},
    {P::IDC_QT,
     &COTDRCommand::ReadQTVersion,
     {"Read the failure of the QT version", "读QT版本号失败", "Читать провал QT версии"}},
    {P::IDC_QUORLIX,
     &COTDRCommand::ReadQuorlixVersion,
     {"Read the failure of the Quorlix version", "读Quorlix版本号失败",
      "Читать провал Инструмента версии"}},
};
constexpr LangTexts kCpldReadFailed{"Read the failure of the CPLD version", "读CPLD版本号失败",
                                    "Читать провал CPLD версии"};
constexpr LangTexts kFileSystemReadFailed{"Read the failure of the File System version",
                                          "读文件系统版本号失败",
                                          "Читать провал Файловой системы версии"};
constexpr LangTexts kMacReadFailed{"Read the failure of the MAC address", "读MAC地址失败", nullptr};

constexpr LangTexts kSerialWriteFailed{"Write the failure of the Serial Num", "写序列号失败",
                                       nullptr};
constexpr LangTexts kHardwareWriteFailed{"Write the failure of the hardware version",
                                         "写硬件版本号失败", "Запись провал Аппаратных версии"};
constexpr LangTexts kFpgaWriteFailed{"Write the failure of the FPGA version", "写FPGA版本号失败",
                                     "Запись провал FPGA версии"};
constexpr LangTexts kQuorlixWriteFailed{"Write the failure of the Quorlix version",
                                        "写Quorlix版本号失败", "Запись провал Инструмента версии"};
constexpr const char* kMacRefused = "MAC 地址有错，请重新输入";
// Each CPLD text is four characters on the wire.
constexpr size_t kCpldWidth = 4;

constexpr LangTexts kCpldWriteFailed{"Write the failure of the CPLD version", "写CPLD版本号失败",
                                     "Запись провал CPLD версии"};

// The boxes that show the versions of the record (the MAC address, shown
// only for the SK7710 family, is handled beside them).
const dlgbind::Table<VersionInfoRecord>& VersionRows() {
    using R = VersionInfoRecord;
    // The table serves both directions: ShowRecord fills the boxes from the record and TakeRecord
    // collects them back. Read-only boxes are listed too, so versions read from the instrument
    // reach [VERSION] when the page is saved.
    static const dlgbind::Table<R> kRows{
        dlgbind::Text(P::IDC_SERIAL, &R::strSerial),
        dlgbind::Text(P::IDC_SOFTWARE, &R::strSoftwareVersion),
        dlgbind::Text(P::IDC_HARDWARE, &R::strHardwareVersion),
        dlgbind::Text(P::IDC_DSP, &R::strDSPVersion),
        dlgbind::Text(P::IDC_BIOS, &R::strBIOSVersion),
        dlgbind::Text(P::IDC_KERNEL, &R::strKernelVersion),
        dlgbind::Text(P::IDC_FPGA, &R::strFPGAVersion),
        dlgbind::Text(P::IDC_QUORLIX, &R::strQuorlixVersion),
        dlgbind::Text(P::IDC_QT, &R::strQTVersion),
        dlgbind::Text(P::IDC_CPLD1, &R::strCPLDVersion1),
        dlgbind::Text(P::IDC_CPLD2, &R::strCPLDVersion2),
        dlgbind::Text(P::IDC_CPLD3, &R::strCPLDVersion3),
        dlgbind::Text(P::IDC_CPLD4, &R::strCPLDVersion4),
        dlgbind::Text(P::IDC_FILESYSTEM, &R::strFileSystemVersion),
    };
    return kRows;
}

// What only the plain models show, and what only the SK7710 family shows.
constexpr int kPlainOnly[] = {P::IDC_DSP_LABEL, P::IDC_DSP,      P::IDC_CPLD_LABEL,
                              P::IDC_CPLD1,     P::IDC_CPLD2,    P::IDC_CPLD3,
                              P::IDC_CPLD4,     P::IDC_QT_LABEL, P::IDC_QT};
// OnInitDialog switches this list and kPlainOnly in opposite senses. A control in neither list is
// shown for both families.
constexpr int kSkOnly[] = {P::IDC_MAC_LABEL, P::IDC_MAC};

}  // namespace

// The handlers capture this, so they act on the page object that registered them.
Cpageversion::Cpageversion() : CPropertyPage(VersionTemplate()) {
    OnClicked(IDC_READ, [this] { OnReadFromInstrument(); });
    OnClicked(IDC_WRITE, [this] { OnWriteToInstrument(); });
}

// Asks for the exchange model on each call instead of keeping the answer, so opening, reading,
// writing and saving each go by the model set at that moment.
bool Cpageversion::IsSkInstrument() {
    return IsSkModel(theApp.ExchangeModel());
}

// The two families open differently. The SK7710 family exchanges with the instrument at once and
// shows what it answers; the plain models show m_VersionInfo as it stands and send nothing until a
// button is pressed.
bool Cpageversion::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const bool sk = IsSkInstrument();
    controls::ShowAndEnable(*this, kPlainOnly, !sk);
    controls::ShowAndEnable(*this, kSkOnly, sk);
    // Read-only stops typing but not sending: OnWriteToInstrument still takes this box's text for
    // either family.
    SetItemReadOnly(IDC_FPGA, sk);
    if (sk) {
        // A failure here has already shown its message and does not stop the page from opening.
        OnReadFromInstrument();
        // The MAC address shown is the one kept in [VERSION].
        m_RecordData.ReadVersion(&m_VersionInfo);
        // Must come after the instrument read, which also fills this box when its MAC read
        // succeeds; in the other order the instrument's address would replace the stored one. The
        // other boxes are not refreshed from the record just loaded, so they keep the instrument's
        // answers.
        SetItemText(IDC_MAC, m_VersionInfo.strMACAddress);
        return true;
    }
    // Every row is shown from the record, the read-only boxes included.
    dlgbind::ShowRecord(*this, m_VersionInfo, VersionRows());
    return true;
}

// Runs the reads in a fixed order: handshake, the single texts, the CPLD group, the file system,
// then the MAC address. Boxes are filled as answers arrive, so a run that stops at BIOS leaves
// serial, software, hardware and DSP new and the later boxes as they were.
void Cpageversion::OnReadFromInstrument() {
    COTDRCommand& command = theApp.m_Command;
    if (!command.Handshake()) {
        LangMessageBox(kConnectFailedText);
        return;
    }
    for (const TextRead& r : kReadsBeforeCpld) {
        // Declared inside the loop so that each read starts from an empty text and none can show
        // the previous answer.
        std::string text;
        if (!(command.*r.read)(&text)) {
            LangMessageBox(r.failed);
            return;
        }
        SetItemText(r.box, text);
    }
    // One command brings all four parts, so the boxes change together or not at all.
    std::string cpld[4];
    if (!command.ReadCPLDVersion(&cpld[0], &cpld[1], &cpld[2], &cpld[3])) {
        LangMessageBox(kCpldReadFailed);
        return;
    }
    SetItemText(IDC_CPLD1, cpld[0]);
    SetItemText(IDC_CPLD2, cpld[1]);
    SetItemText(IDC_CPLD3, cpld[2]);
    SetItemText(IDC_CPLD4, cpld[3]);
    std::string fileSystem;
    if (!command.ReadFileSystemVersion(&fileSystem)) {
        LangMessageBox(kFileSystemReadFailed);
        return;
    }
    SetItemText(IDC_FILESYSTEM, fileSystem);
    // Unlike the reads above, a failed MAC read does not return: the box keeps its text, the
    // message is shown and the exit command still goes out.
    if (IsSkInstrument()) {
        std::string mac;
        if (command.ReadMACAddress(&mac))
            SetItemText(IDC_MAC, mac);
        else
            LangMessageBox(kMacReadFailed);
    }
    if (!command.Exit()) LangMessageBox(kExitFailed);
}

// Checks the texts that OnWriteToInstrument is about to send, taken from the same boxes; a text
// added to the write needs a row here as well. The CPLD parts are checked for both families, since
// both send them, though the SK7710 family hides their boxes.
bool Cpageversion::WriteFieldsFit() const {
    const std::string serial = ItemText(IDC_SERIAL), hardware = ItemText(IDC_HARDWARE),
                      fpga = ItemText(IDC_FPGA), quorlix = ItemText(IDC_QUORLIX);
    const std::string cpld[4] = {ItemText(IDC_CPLD1), ItemText(IDC_CPLD2), ItemText(IDC_CPLD3),
                                 ItemText(IDC_CPLD4)};
    using wire::Alphabet;
    if (!wire::FieldsFit({{"SERIALNUMBER", serial, 0, Alphabet::Text},
                          {"HARDWAREVERSION", hardware, 0, Alphabet::Text},
                          {"FPGAVERSION", fpga, 0, Alphabet::Text},
                          {"QUORLIXVERSION", quorlix, 0, Alphabet::Text},
                          {"CPLDVERSION1", cpld[0], kCpldWidth, Alphabet::Code},
                          {"CPLDVERSION2", cpld[1], kCpldWidth, Alphabet::Code},
                          {"CPLDVERSION3", cpld[2], kCpldWidth, Alphabet::Code},
                          {"CPLDVERSION4", cpld[3], kCpldWidth, Alphabet::Code}}))
        return false;
    // The plain models hide the MAC box and send no address, so its text must not be able to
    // refuse their write.
    if (!IsSkInstrument()) return true;
    const std::string mac = ItemText(IDC_MAC);
    if (!IsValidMACAddress(platform::ToAnsi(mac))) {
        // This message is in Chinese whatever the language.
        platform::MessageBox(kMacRefused, {}, platform::MB_OK);
        return false;
    }
    // An address of valid form must still pass the wire check that the other texts went through.
    return wire::FieldsFit({{"MACADDRESS", mac, 0, Alphabet::Text}});
}

// Sends the boxes, not m_VersionInfo, so edits go out without having been saved first; nothing
// here touches [VERSION].
void Cpageversion::OnWriteToInstrument() {
    COTDRCommand& command = theApp.m_Command;
    // The handshake comes before the field check, so without a connection the user sees the
    // connection message and no complaint about a text.
    if (!command.Handshake()) {
        LangMessageBox(kConnectFailedText);
        return;
    }
    // Every text is checked before the first is written, so a refused one
    // never leaves the instrument half written.
    if (!WriteFieldsFit()) return;
    // From here the writes go out one by one with nothing to undo them: if the FPGA write fails,
    // the serial number and hardware version have already been sent.
    if (!command.WriteSerial(ItemText(IDC_SERIAL))) {
        LangMessageBox(kSerialWriteFailed);
        return;
    }
    if (!command.WriteHardwareVersion(ItemText(IDC_HARDWARE))) {
        LangMessageBox(kHardwareWriteFailed);
        return;
    }
    if (!command.WriteFPGAVersion(ItemText(IDC_FPGA))) {
        LangMessageBox(kFpgaWriteFailed);
        return;
    }
    // This failure is reported without ending the run, so the CPLD write follows it.
    if (!command.WriteQuorlixVersion(ItemText(IDC_QUORLIX))) LangMessageBox(kQuorlixWriteFailed);
    // The four parts travel in one command, in box order; WriteFieldsFit has already held each to
    // kCpldWidth.
    if (!command.WriteCPLDVersion(ItemText(IDC_CPLD1), ItemText(IDC_CPLD2), ItemText(IDC_CPLD3),
                                  ItemText(IDC_CPLD4))) {
        LangMessageBox(kCpldWriteFailed);
        return;
    }
    // A failed MAC write lets the exit command follow without a message.
    if (IsSkInstrument()) command.WriteMACAddress(ItemText(IDC_MAC));
    if (!command.Exit()) LangMessageBox(kExitFailed);
}

// Copies the boxes into m_VersionInfo and stores that record in [VERSION] without any exchange
// with the instrument. What is stored is what the page shows, whether it was typed or read.
void Cpageversion::SaveToIni() {
    VersionInfoRecord& r = m_VersionInfo;
    // Text rows always hold a value: the take cannot fail.
    dlgbind::TakeRecord(*this, r, VersionRows());
    if (IsSkInstrument()) {
        // Taken separately because VersionRows has no row for the MAC address.
        r.strMACAddress = ItemText(IDC_MAC);
    } else {
        // This page shows no MAC address for these models: the stored one
        // stays as it is.
        VersionInfoRecord stored;
        // Read into a record of its own: loading into r would overwrite the texts just taken from
        // the boxes.
        m_RecordData.ReadVersion(&stored);
        r.strMACAddress = stored.strMACAddress;
    }
    // The failure message gets the path of the file that could not be written; the function
    // returns nothing, so callers carry on either way.
    if (!m_RecordData.WriteVersion(r)) ReportWriteFailure(m_RecordData.GetIniPath());
}

// Saves first, while the page still holds its boxes, and then lets the base class finish.
void Cpageversion::OnOK() {
    SaveToIni();
    CPropertyPage::OnOK();
}

bool Cpageversion::OnApply() {
    // The page's own OK step, not OnOK again: one store, and one report if
    // it fails.
    SaveToIni();
    // The qualified name calls the base version directly; a plain OnOK would save a second time.
    CPropertyPage::OnOK();
    return true;
}
