/*
 * Message boxes, a file check and a file chooser for the distance-error editors. The refusal
 * messages only inform; stopping the send is up to the caller. The file check reads the sections
 * and changes neither the file nor the list, so it can run before anything is loaded.
 */
#include "calibration/distancetexts.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <set>

#include "core/cellcheck.h"
#include "core/recorddata.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/window/filedialog.h"

namespace distancetexts {

void ShowCellRefused(int row, const std::string& rowNames, const std::string& column) {
    // The arguments are filled in by position, so every translation must keep the order %d, %s,
    // %s.
    const LangTexts format{
        "The value in row %d (%s), column \"%s\" cannot be sent. Please check it.",
        "第%d行（%s）“%s”列的值无法发送，请检查。",
        "Значение в строке %d (%s), столбец \"%s\" не может быть отправлено. Проверьте его."};
    const std::string text = LangText(format);
    if (text.empty()) return;
    platform::MessageBox(platform::Format(text.c_str(), row, rowNames.c_str(), column.c_str()), {},
                         platform::MB_OK | platform::MB_ICONERROR);
}

void ShowLayoutRefused(int tableRows, int instrumentRows) {
    // Both placeholders are %d, so a translation that swapped them would still format but show the
    // wrong counts: the table's comes first, then the instrument's.
    const LangTexts format{
        "The table has %d rows a wavelength; the instrument takes %d. Nothing was sent.",
        "表格每个波长有%d行；仪器需要%d行。未发送任何内容。",
        "Строк на длину волны в таблице: %d, а прибор принимает %d. Ничего не отправлено."};
    const std::string text = LangText(format);
    if (text.empty()) return;
    platform::MessageBox(platform::Format(text.c_str(), tableRows, instrumentRows), {},
                         platform::MB_OK | platform::MB_ICONWARNING);
}

bool HoldsEveryEntry(const std::string& file, int count, std::span<const DistanceEntry> wanted) {
    platform::ProfileBatch batch(file);
    std::set<std::array<std::string, 3>> held;
    for (int i = 0; i < count; ++i) {
        const std::string section = CRecordData::SectionName("Distance", i, 4);
        // A section lacking one of the keys does not count, even if its three codes are present.
        if (!cellcheck::SectionHoldsKeys(file, section, DistanceEntry::kKeys)) continue;
        held.insert({platform::GetPrivateProfileString(section, "WaveLength", "", file),
                     platform::GetPrivateProfileString(section, "Range", "", file),
                     platform::GetPrivateProfileString(section, "PulseWidth", "", file)});
    }
    // Sections may stand in any order, and repeated or extra triples do no harm; one missing
    // triple refuses the file. An empty wanted list is satisfied by any file.
    for (const DistanceEntry& e : wanted)
        if (!held.contains({e.WaveLength, e.Range, e.PulseWidth})) return false;
    return true;
}

std::string ChooseTableFile(bool open) {
    // Hide read-only, prompt before overwriting, file must exist.
    constexpr unsigned kFlags = 0x1006;
    platform::CFileDialog dlg(open, "(*.ini)", "", kFlags, "*.ini|*.ini||");
    char buf[PATH_MAX] = {};
    // If the current folder cannot be obtained, the dialog keeps its own starting folder.
    if (getcwd(buf, sizeof buf)) dlg.m_ofn.initialDir = buf;
    if (dlg.DoModal() != platform::IDOK) return {};
    return dlg.GetPathName();
}

}  // namespace distancetexts
