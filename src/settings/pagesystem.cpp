// The system page: its controls, opening by model and standby support, the
// brightness steps, reading and writing the instrument's system settings and
// storing [SYSTEM].
#include "settings/pagesystem.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>

#include "appstate/modelunknown.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "controls/showenable.h"
#include "core/numbertext.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "platform/widgets/ctl_datetime.h"
#include "settings/pagetest.h"
#include "settings/pagetestnames.h"
#include "settings/sheet.h"

using platform::Ctl;
namespace Style = platform::Style;
using P = Cpagesystem;

namespace {

constexpr unsigned kHidden = Style::Hidden | Style::Disabled;

const platform::DialogTemplate& SystemTemplate() {
    static const platform::DialogTemplate kTemplate{
        P::IDD,
        "System Setup",
        {312, 227},
        {"MS Shell Dlg", 8},
        {
            {P::IDC_LANGUAGE_GROUP, Ctl::GroupBox, "语言", {7, 7, 96, 34}},
            {P::IDC_ENGLISH, Ctl::Radio, "English", {14, 19, 40, 10}, Style::Group},
            {P::IDC_CHINESE, Ctl::Radio, "Chinese", {56, 19, 44, 10}},
            {P::IDC_UNIT_GROUP, Ctl::GroupBox, "单位", {7, 45, 96, 34}},
            {P::IDC_UNIT_KM, Ctl::Radio, "km", {14, 57, 26, 10}, Style::Group},
            {P::IDC_UNIT_KFEET, Ctl::Radio, "kfeet", {40, 57, 30, 10}},
            {P::IDC_UNIT_MILE, Ctl::Radio, "mile", {72, 57, 28, 10}},
            {P::IDC_AUTOOFF_GROUP, Ctl::GroupBox, "自动关机", {7, 83, 96, 58}},
            {1008, Ctl::Radio, "不", {14, 95, 40, 10}, Style::Group},
            {1009, Ctl::Radio, "30\"", {56, 95, 40, 10}},
            {1010, Ctl::Radio, "1'", {14, 109, 40, 10}},
            {1011, Ctl::Radio, "3'", {56, 109, 40, 10}},
            {1012, Ctl::Radio, "5'", {14, 123, 40, 10}},
            {1013, Ctl::Radio, "10'", {56, 123, 40, 10}},
            {P::IDC_DATE_GROUP, Ctl::GroupBox, "日期", {108, 7, 96, 30}},
            {P::IDC_DATE, Ctl::Date, "", {114, 18, 84, 13}},
            {P::IDC_TIME_GROUP, Ctl::GroupBox, "时间", {108, 41, 96, 30}},
            {P::IDC_TIME, Ctl::Time, "", {114, 52, 84, 13}},
            {P::IDC_BRIGHTNESS_GROUP, Ctl::GroupBox, "亮度", {108, 75, 96, 30}},
            {P::IDC_CONTRAST, Ctl::Edit, "", {114, 86, 44, 12}, Style::ReadOnly | Style::Number},
            {P::IDC_CONTRAST_SPIN, Ctl::Spin, "", {158, 86, 10, 12}},
            {P::IDC_STANDBY_GROUP, Ctl::GroupBox, "系统待机", {108, 109, 96, 32}},
            {P::IDC_STANDBY_SLEEP, Ctl::Radio, "待机", {114, 121, 40, 10}, Style::Group},
            {P::IDC_STANDBY_OPEN, Ctl::Radio, "开启", {156, 121, 44, 10}},
            {P::IDC_STYLE_GROUP, Ctl::GroupBox, "界面风格", {209, 7, 96, 62}},
            {P::IDC_STYLE_OUTDOOR, Ctl::Radio, "户外模式", {216, 19, 84, 10}, Style::Group},
            {P::IDC_STYLE_INDOOR1, Ctl::Radio, "室内模式1", {216, 31, 84, 10}},
            {P::IDC_STYLE_INDOOR2, Ctl::Radio, "室内模式2", {216, 43, 84, 10}},
            {P::IDC_STYLE_INDOOR3, Ctl::Radio, "室内模式3", {216, 55, 84, 10}},
            {P::IDC_DATEFORMAT_GROUP, Ctl::GroupBox, "日期格式", {209, 73, 96, 50}},
            {P::IDC_DATE_YMD, Ctl::Radio, "YY/MM/DD", {216, 85, 84, 10}, Style::Group},
            {P::IDC_DATE_MDY, Ctl::Radio, "MM/DD/YY", {216, 97, 84, 10}},
            {P::IDC_DATE_DMY, Ctl::Radio, "DD/MM/YY", {216, 109, 84, 10}},
            {P::IDC_READ, Ctl::Button, "OTDR-->PC", {199, 206, 50, 14}},
            {P::IDC_WRITE, Ctl::Button, "PC-->OTDR", {255, 206, 50, 14}},
        }};
    return kTemplate;
}

constexpr LangTexts kReadOk{"OK!", "读系统设置成功", "Читать успеха настройки системы"};
constexpr LangTexts kWriteOk{"OK!", "写系统设置成功", "Запись успеха настройки системы"};
using pagetestnames::kReadAgain;

// Shows the text in the program's language; nothing where it has none.
void Show(const LangTexts& texts) {
    if (!LangText(texts).empty()) LangMessageBox(texts);
}

// The INI texts and wire codes of the radio groups, in radio order.
constexpr const char* kLanguageNames[] = {"ENGLISH", "CHINESE"};
constexpr const char* kUnitNames[] = {"Km", "Kfeet", "Mile"};
constexpr const char* kAutoOffNames[] = {"NO", "30S", "1M", "3M", "5M", "10M"};
constexpr const char* kStandbyNames[] = {"Dormancy", "Open"};
constexpr const char* kStyleNames[] = {"Outdoor", "Indoor1", "Indoor2", "Indoor3"};
constexpr const char* kDateFormatNames[] = {"YYMMDD", "MMDDYY", "DDMMYY"};
constexpr const char* kPickerFormats[] = {"yyyy-MM-dd", "MM-dd-yyyy", "dd-MM-yyyy"};

// Position of text among names, or -1.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& text) {
    for (size_t k = 0; k < N; ++k)
        if (text == names[k]) return static_cast<int>(k);
    return -1;
}

// The one-digit wire code "0" .. "<count-1>" as a position, or -1.
int CodeIndex(const std::string& code, int count) {
    if (code.size() != 1 || code[0] < '0' || code[0] >= '0' + count) return -1;
    return code[0] - '0';
}

// The brightness a text names: "0%" to "100%" (the sign may be left off),
// or -1 for anything else (an empty text, "abc", "150%").
int BrightnessPercent(const std::string& text) {
    const size_t digits = text.find_first_not_of("0123456789");
    const size_t end = digits == std::string::npos ? text.size() : digits;
    if (end == 0 || end > 3 || (end < text.size() && text.substr(end) != "%")) return -1;
    const int value = std::stoi(text.substr(0, end));
    return value <= 100 ? value : -1;
}

// Two-digit (or four-digit) decimal field of text at pos; -1 when the
// characters are not all digits or the text ends before them.
int DigitsAt(const std::string& text, size_t pos, size_t width) {
    if (text.size() < pos + width) return -1;
    int value = 0;
    for (size_t k = pos; k < pos + width; ++k) {
        if (text[k] < '0' || text[k] > '9') return -1;
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

platform::SystemTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

Cpagesystem::Cpagesystem() : CPropertyPage(SystemTemplate()) {
    On(IDC_CONTRAST_SPIN, platform::Notify::SpinDelta, [this] { OnDeltaposContrast(); });
    OnClicked(IDC_DATE_YMD, [this] { OnDateFormatYMD(); });
    OnClicked(IDC_DATE_MDY, [this] { OnDateFormatMDY(); });
    OnClicked(IDC_DATE_DMY, [this] { OnDateFormatDMY(); });
    OnClicked(IDC_READ, [this] { OnReadFromInstrument(); });
    OnClicked(IDC_WRITE, [this] {
        // A press is a round of its own; it ends with this page's flags
        // clear, so a round the test page starts begins with them at 0.
        BeginRound();
        OnWriteToInstrument();
        BeginReporting();
    });
}

P::Variant Cpagesystem::CurrentVariant() {
    const std::string& model = theApp.ExchangeModel();
    if (model == "SK7710") return Variant::SK7710;
    if (model == "RM5400") return Variant::RM5400;
    return Variant::Other;
}

void Cpagesystem::ApplyLanguageDateFormat() {
    switch (theApp.m_nLanguage) {
        case 0:
            platform::SetDateTimeFormat(*this, IDC_DATE, "MM-dd-yyyy");
            break;
        case 1:
            platform::SetDateTimeFormat(*this, IDC_DATE, "yyyy-MM-dd");
            break;
        default:
            platform::SetDateTimeLongDateFormat(*this, IDC_DATE);
    }
}

bool Cpagesystem::OnInitDialog() {
    CPropertyPage::OnInitDialog();

    std::string packSum;
    const bool counted = theApp.m_Command.ReadZeroRespondPacksum(&packSum) != 0;
    if (!counted) Show(kConnectFailedText);
    // A failed or spoilt count leaves standby to the connected model: an
    // older instrument reads a 26-character record one place off.
    m_family = SetupFamilyOf(counted, packSum);
    m_bStandbySupported = m_family == SetupFamily::Older ? 0 : 1;

    m_RecordData.ReadSystem(&m_SystemParam);
    const SystemParamRecord& s = m_SystemParam;

    // The Chinese radio stays hidden, but holds a stored Chinese, so that
    // the page sends the language the instrument was last known to have.
    // A stored value that is none of a group's names (missing, empty, the
    // other page's or garbage) checks none of it: OK then names the group
    // until the user chooses or reads the instrument.
    controls::ShowAndEnable(*this, {IDC_CHINESE}, false);
    CheckStored(IDC_ENGLISH, IDC_CHINESE, IndexOf(kLanguageNames, s.strLanguage));
    CheckStored(IDC_UNIT_KM, IDC_UNIT_MILE, IndexOf(kUnitNames, s.strUnit));
    CheckStored(IDC_AUTOOFF_NO, IDC_AUTOOFF_10M, IndexOf(kAutoOffNames, s.strAutoOff));

    // The brightness shows as stored; one that is no percentage is refused
    // by OK (or, hidden, asks for a read) and never sent.
    SetItemText(IDC_CONTRAST, s.strContrast);
    SetScrollRange(IDC_CONTRAST_SPIN, 0, 100);
    m_spinKeys = platform::HookSpinArrowKeys(*this, IDC_CONTRAST_SPIN, IDC_CONTRAST);

    const platform::SystemTime now = LocalNow();
    platform::SetDateTimeRange(*this, IDC_DATE, {SYSTEM_DATE_FIRST_YEAR, 1, 1, 0, 0, 0},
                               {SYSTEM_DATE_LAST_YEAR, 12, 31, 0, 0, 0});
    platform::SetDateTime(*this, IDC_TIME, now);
    platform::SetDateTime(*this, IDC_DATE, now);
    platform::SetDateTimeFormat(*this, IDC_TIME, "HH:mm:ss");
    ApplyLanguageDateFormat();

    controls::ShowAndEnable(*this, {IDC_STANDBY_GROUP, IDC_STANDBY_SLEEP, IDC_STANDBY_OPEN},
                            m_bStandbySupported);
    CheckStored(IDC_STANDBY_SLEEP, IDC_STANDBY_OPEN, IndexOf(kStandbyNames, s.strStandby));
    ShowModelControls();
    m_Shown = ChosenOnPage();
    return true;
}

void Cpagesystem::ShowModelControls() {
    const Variant variant = CurrentVariant();
    const SystemParamRecord& s = m_SystemParam;
    if (variant == Variant::Other) {
        controls::ShowAndEnable(*this, {IDC_BRIGHTNESS_GROUP, IDC_CONTRAST, IDC_CONTRAST_SPIN},
                                true);
        controls::ShowAndEnable(
            *this,
            {IDC_STYLE_GROUP, IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR1, IDC_STYLE_INDOOR2,
             IDC_STYLE_INDOOR3, IDC_DATEFORMAT_GROUP, IDC_DATE_YMD, IDC_DATE_MDY, IDC_DATE_DMY},
            false);
        // The hidden groups hold what is stored (the other family's page
        // stores them), so the write sends the instrument's last known
        // values; without a valid one, the layout's defaults: indoor style
        // ("ROOMSTYLE") and YY/MM/DD. The date picker keeps the language's
        // format.
        int style = IndexOf(kStyleNames, s.strInterfaceStyle);
        if (style < 0) style = 1;
        CheckRadioButton(IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR3, IDC_STYLE_OUTDOOR + style);
        CheckRadioButton(IDC_DATE_YMD, IDC_DATE_DMY,
                         IDC_DATE_YMD + std::max(0, IndexOf(kDateFormatNames, s.strDateFormat)));
        return;
    }
    controls::ShowAndEnable(*this, {IDC_BRIGHTNESS_GROUP, IDC_CONTRAST, IDC_CONTRAST_SPIN}, false);
    controls::ShowAndEnable(*this,
                            {IDC_STYLE_GROUP, IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR1,
                             IDC_DATEFORMAT_GROUP, IDC_DATE_YMD, IDC_DATE_MDY, IDC_DATE_DMY},
                            true);
    const bool rm = variant == Variant::RM5400;
    controls::ShowAndEnable(*this, {IDC_STYLE_INDOOR2, IDC_STYLE_INDOOR3}, rm);
    // The SK7710's page shows outdoor and indoor mode 1 only: a stored
    // indoor mode 2 or 3 (the RM5400's) checks none, as does a value that is
    // no style or date format at all.
    const int style = IndexOf(kStyleNames, s.strInterfaceStyle);
    CheckStored(IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR3, !rm && style > 1 ? -1 : style);
    ShowDateFormat(IndexOf(kDateFormatNames, s.strDateFormat));
}

void Cpagesystem::CheckStored(int first, int last, int position) {
    CheckRadioButton(first, last, position < 0 ? 0 : first + position);
}

// The date format radio and the picker's format for a position; none
// checked (-1) leaves the picker's format as it is.
void Cpagesystem::ShowDateFormat(int position) {
    CheckStored(IDC_DATE_YMD, IDC_DATE_DMY, position);
    if (position >= 0) platform::SetDateTimeFormat(*this, IDC_DATE, kPickerFormats[position]);
}

void Cpagesystem::OnDateFormatYMD() {
    platform::SetDateTimeFormat(*this, IDC_DATE, kPickerFormats[0]);
}
void Cpagesystem::OnDateFormatMDY() {
    platform::SetDateTimeFormat(*this, IDC_DATE, kPickerFormats[1]);
}
void Cpagesystem::OnDateFormatDMY() {
    platform::SetDateTimeFormat(*this, IDC_DATE, kPickerFormats[2]);
}

void Cpagesystem::OnDeltaposContrast() {
    const std::string text = ItemText(IDC_CONTRAST);
    const int delta = LastSpin().delta;
    if (delta == 0) return;
    // A box that holds no brightness (nothing or no number stored) steps
    // from 0 %, so that the user can choose one.
    const int shown = BrightnessPercent(text);
    long long value = std::max(0, shown) + (delta > 0 ? 10 : -10);
    value = std::clamp<long long>(value, 0, 100);
    SetItemText(IDC_CONTRAST, platform::Format("%lld%%", value));
}

void Cpagesystem::OnReadFromInstrument() {
    if (RefuseUnknownModel()) return;
    SystemParamRecord r;
    if (!theApp.m_Command.ReadSystemParameter(&r)) {
        // What the page shows is not the instrument's: a write with nothing
        // changed since refuses.
        m_bReadFailed = true;
        m_FailedReadShown = ControlsNow();
        Show(kConnectFailedText);
        return;
    }
    m_bReadFailed = false;
    CheckRadioButton(IDC_ENGLISH, IDC_CHINESE, r.strLanguage == "0" ? IDC_ENGLISH : IDC_CHINESE);
    CheckRadioButton(IDC_STANDBY_SLEEP, IDC_STANDBY_OPEN,
                     r.strStandby == "0" ? IDC_STANDBY_SLEEP : IDC_STANDBY_OPEN);
    CheckRadioButton(IDC_UNIT_KM, IDC_UNIT_MILE,
                     IDC_UNIT_KM + std::max(0, CodeIndex(r.strUnit, 3)));
    CheckRadioButton(IDC_AUTOOFF_NO, IDC_AUTOOFF_10M,
                     IDC_AUTOOFF_NO + std::max(0, CodeIndex(r.strAutoOff, 6)));
    CheckRadioButton(IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR3,
                     IDC_STYLE_OUTDOOR + std::max(0, CodeIndex(r.strInterfaceStyle, 4)));

    SetItemText(IDC_CONTRAST,
                r.strContrast.empty()
                    ? std::string("0%")
                    : platform::Format("%d%%", theApp.m_Util.HexToInt(r.strContrast)));

    // The read takes only a clock time and a calendar date the picker holds.
    const int hour = DigitsAt(r.strTime, 0, 2), minute = DigitsAt(r.strTime, 3, 2),
              second = DigitsAt(r.strTime, 6, 2);
    if (hour >= 0 && minute >= 0 && second >= 0)
        platform::SetDateTime(*this, IDC_TIME, {2000, 1, 1, hour, minute, second});
    platform::SetDateTimeFormat(*this, IDC_TIME, "HH:mm:ss");

    const int year = DigitsAt(r.strDate, 0, 4);
    const int month = DigitsAt(r.strDate, 5, 2), day = DigitsAt(r.strDate, 8, 2);
    if (year >= 0 && month >= 0 && day >= 0)
        platform::SetDateTime(*this, IDC_DATE, {year, month, day, 0, 0, 0});
    ApplyLanguageDateFormat();
    ShowDateFormat(CodeIndex(r.strDateFormat, 3));

    Show(kReadOk);
}

std::string Cpagesystem::ControlsNow() const {
    std::string state;
    for (const auto& [first, last] : {std::pair{IDC_ENGLISH, IDC_CHINESE},
                                      {IDC_UNIT_KM, IDC_UNIT_MILE},
                                      {IDC_AUTOOFF_NO, IDC_AUTOOFF_10M},
                                      {IDC_STANDBY_SLEEP, IDC_STANDBY_OPEN},
                                      {IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR3},
                                      {IDC_DATE_YMD, IDC_DATE_DMY}})
        state += std::to_string(GetCheckedRadioButton(first, last)) + ",";
    for (int id : {IDC_TIME, IDC_DATE}) {
        const platform::SystemTime t = platform::GetDateTime(*this, id);
        state += platform::Format("%d-%d-%d %d:%d:%d,", t.year, t.month, t.day, t.hour, t.minute,
                                  t.second);
    }
    return state + ItemText(IDC_CONTRAST);
}

const char* Cpagesystem::UnchosenGroup(bool* hidden) const {
    *hidden = false;
    const auto none = [this](int first, int last) {
        return GetCheckedRadioButton(first, last) == 0;
    };
    if (none(IDC_ENGLISH, IDC_CHINESE)) return "LANGUAGE";
    if (none(IDC_UNIT_KM, IDC_UNIT_MILE)) return "UNIT";
    if (none(IDC_AUTOOFF_NO, IDC_AUTOOFF_10M)) return "AUTOOFF";
    if (m_bStandbySupported && none(IDC_STANDBY_SLEEP, IDC_STANDBY_OPEN)) return "STANDBY";
    if (none(IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR3)) return "INTERFACESTYLE";
    if (none(IDC_DATE_YMD, IDC_DATE_DMY)) return "DATEFORMAT";
    if (BrightnessPercent(ItemText(IDC_CONTRAST)) < 0) {
        *hidden = CurrentVariant() != Variant::Other;
        return "CONTRAST";
    }
    return nullptr;
}

bool Cpagesystem::RefuseWrite() {
    if (m_bReadFailed && ControlsNow() == m_FailedReadShown) {
        ShowFailure(kReadAgain);
        return true;
    }
    bool hidden = false;
    const char* group = UnchosenGroup(&hidden);
    if (!group) return false;
    if (!AnyFailureShown()) {
        if (!hidden)
            wire::ShowRefusedField(group);
        else
            pagetestnames::ShowReadFirst(group);
    }
    MarkFailureShown();
    return true;
}

bool Cpagesystem::RefuseWithoutModel() {
    if (!RefuseSetupWithoutModel(m_family, AnyFailureShown())) return false;
    MarkFailureShown();
    return true;
}

void Cpagesystem::OnWriteToInstrument() {
    const int testReported = TestPageReported();
    // As every exchange that goes by model, also after the test page's write
    // of the same OK: bytes the instrument sent unasked in its wait withdraw
    // a model the package count named.
    if (RefuseWithoutModel()) {
        m_bReported = 1;
        return;
    }
    if (RefuseWrite()) return;
    SystemParamRecord r;
    auto code = [this](int first, int last) {
        const int id = GetCheckedRadioButton(first, last);
        return id ? std::to_string(id - first) : std::string();
    };
    r.strLanguage = code(IDC_ENGLISH, IDC_CHINESE);
    r.strUnit = code(IDC_UNIT_KM, IDC_UNIT_MILE);
    r.strAutoOff = code(IDC_AUTOOFF_NO, IDC_AUTOOFF_10M);
    if (m_bStandbySupported) r.strStandby = code(IDC_STANDBY_SLEEP, IDC_STANDBY_OPEN);

    const int contrast = BrightnessPercent(ItemText(IDC_CONTRAST));
    const platform::SystemTime time = platform::GetDateTime(*this, IDC_TIME);
    const platform::SystemTime date = platform::GetDateTime(*this, IDC_DATE);
    r.strTime = platform::Format("%02d:%02d:%02d", time.hour, time.minute, time.second);
    r.strDate = platform::Format("%04d-%02d-%02d", date.year, date.month, date.day);

    // Every model's layout carries the interface style, date format and
    // brightness: a hidden group holds what the page last read from the
    // instrument, or else what is stored (for a style or date format with
    // neither, the layout's defaults). An indoor mode 2 or 3 that an
    // SK7710 read goes back as read.
    r.strInterfaceStyle = code(IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR3);
    r.strDateFormat = code(IDC_DATE_YMD, IDC_DATE_DMY);
    r.strContrast = wire::HexText(contrast, 2);

    const bool sent = theApp.m_Command.WriteSystemParameter(r) != 0;
    if (!sent) ShowFailure(kConnectFailedText);
    if (sent && m_bReported == 0 && testReported == 0) Show(kWriteOk);
    m_bReported = 1;
}

void Cpagesystem::ApplyDistanceUnit(int unit) {
    if (theApp.m_pTraceWindow) theApp.m_pTraceWindow->SetDistanceUnit(unit);
}

// Each group's value only where the page shows it: the Chinese radio, the
// standby group without standby support, the brightness on the SK7710
// family's pages, the interface style and date format on the others, and
// an SK7710's indoor modes 2 and 3 (which only a read checks) are never
// stored from the page, so [SYSTEM] keeps what the other family's page or
// the user put there.
SystemParamRecord Cpagesystem::ChosenOnPage() const {
    SystemParamRecord s = m_SystemParam;
    auto position = [this](int first, int last) {
        const int id = GetCheckedRadioButton(first, last);
        return id ? id - first : -1;
    };
    if (position(IDC_ENGLISH, IDC_CHINESE) == 0) s.strLanguage = kLanguageNames[0];
    if (m_bStandbySupported)
        if (const int k = position(IDC_STANDBY_SLEEP, IDC_STANDBY_OPEN); k >= 0)
            s.strStandby = kStandbyNames[k];
    if (const int k = position(IDC_UNIT_KM, IDC_UNIT_MILE); k >= 0) s.strUnit = kUnitNames[k];
    if (const int k = position(IDC_AUTOOFF_NO, IDC_AUTOOFF_10M); k >= 0)
        s.strAutoOff = kAutoOffNames[k];

    const Variant variant = CurrentVariant();
    if (variant == Variant::Other) {
        s.strContrast = ItemText(IDC_CONTRAST);
        return s;
    }
    const int style = position(IDC_STYLE_OUTDOOR, IDC_STYLE_INDOOR3);
    if (style >= 0 && (variant == Variant::RM5400 || style <= 1))
        s.strInterfaceStyle = kStyleNames[style];
    if (const int k = position(IDC_DATE_YMD, IDC_DATE_DMY); k >= 0)
        s.strDateFormat = kDateFormatNames[k];
    return s;
}

bool Cpagesystem::WriteChanges(const SystemParamRecord& now) {
    if (!m_RecordData.WriteSystemChanges(m_Shown, now)) return false;
    // After a failed write the changes stay pending for the next store.
    m_Shown = now;
    return true;
}

void Cpagesystem::StoreControls() {
    const int unit = GetCheckedRadioButton(IDC_UNIT_KM, IDC_UNIT_MILE);
    if (unit) ApplyDistanceUnit(unit - IDC_UNIT_KM);
    if (!WriteChanges(ChosenOnPage())) ReportPageStoreFailure(*this, m_RecordData.GetIniPath());
}

void Cpagesystem::SaveToIni() {
    StoreControls();
    const platform::CPropertySheet* sheet = GetParentSheet();
    if (sheet && sheet->HasPageWindow(0)) {
        // The test page the sheet was opened with, whatever the model is now
        // (a connection may have ended since).
        platform::CPropertyPage* page = sheet->GetPage(0);
        if (auto* sk = dynamic_cast<CPagetestSK7710*>(page)) {
            sk->StoreOnOtherTabOk();
            sk->OnWriteToInstrument();
        } else if (auto* plain = dynamic_cast<Cpagetest*>(page))
            plain->OnWriteToInstrument();
    }
    OnWriteToInstrument();
}

void Cpagesystem::OnOK() {
    if (const platform::CPropertySheet* sheet = GetParentSheet();
        sheet && sheet->GetActiveIndex() == 1) {
        BeginRound();
        SaveToIni();
    }
    CPropertyPage::OnOK();
}

// A tab switch stores the page; OK stores it only after every page's checks
// pass.
bool Cpagesystem::OnKillActive() {
    const platform::CPropertySheet* sheet = GetParentSheet();
    if (!sheet || sheet->IsChangingPage()) StoreControls();
    return CPropertyPage::OnKillActive();
}

bool Cpagesystem::CanApply() {
    return !RefuseWithoutModel() && !RefuseWrite();
}

// --- result messages -----------------------------------------------------

void Cpagesystem::BeginReporting() {
    m_bReported = 0;
    m_bFailureShown = 0;
}

namespace {

// Runs f on the sheet's test page (either kind) while it has a window.
template <class F>
void WithTestPage(const platform::CPropertyPage& self, F f) {
    const platform::CPropertySheet* sheet = self.GetParentSheet();
    if (!sheet || !sheet->HasPageWindow(0)) return;
    platform::CPropertyPage* page = sheet->GetPage(0);
    if (auto* plain = dynamic_cast<Cpagetest*>(page))
        f(*plain);
    else if (auto* sk = dynamic_cast<CPagetestSK7710*>(page))
        f(*sk);
}

}  // namespace

void Cpagesystem::BeginRound() {
    BeginReporting();
    WithTestPage(*this, [](auto& page) { page.BeginReporting(); });
}

int Cpagesystem::TestPageReported() const {
    int reported = 0;
    WithTestPage(*this, [&](auto& page) { reported = page.m_bReported; });
    return reported;
}

bool Cpagesystem::AnyFailureShown() const {
    int shown = m_bFailureShown;
    WithTestPage(*this, [&](auto& page) { shown |= page.m_bFailureShown; });
    return shown != 0;
}

void Cpagesystem::MarkFailureShown() {
    m_bFailureShown = 1;
    WithTestPage(*this, [](auto& page) { page.m_bFailureShown = 1; });
}

void Cpagesystem::ShowFailure(const LangTexts& text) {
    if (AnyFailureShown()) return;
    Show(text);
    MarkFailureShown();
}
