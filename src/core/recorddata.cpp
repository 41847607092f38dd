#include "core/recorddata.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/moorfen.h"
#include "core/numbertext.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

namespace {

// A read takes at most this many characters of a value: the profile read's
// buffer of 4,096 characters, one of which is the terminator.
constexpr size_t READ_BUFFER_CHARS = 4096;
// The number conversions of the input checks look at no more than this many
// bytes of the text in the 8-bit code page.
constexpr size_t NUMBER_TEXT_BYTES = 4999;

constexpr double LIMIT_BELOW = -1000000.0;
constexpr double LIMIT_ABOVE = 1000000.0;

constexpr LangTexts kRangePrefix{
    "Invalid value! Range:",
    "您的输入不符合要求,请重新输入！范围:",
    "Ваш вклад не соответствует требованиям, пожалуйста, вводить!Диапазон:",
};
constexpr LangTexts kLimitPrefix{
    "Data entered is over limited, please reenter the data. Range:",
    "您的输入不符合要求,请重新输入!范围:",
    "Ваш вклад не соответствует требованиям, пожалуйста, вводить!Диапазон:",
};

// One key of a settings section and the record field it holds.
template <typename Rec>
struct KeyField {
    const char* key;
    std::string Rec::*field;
};

// Cuts a UTF-8 text to at most `units` UTF-16 code units, the unit in which
// the profile read's buffer counts, never inside a character.
std::string CutToUnits(std::string text, size_t units) {
    size_t used = 0, i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        size_t need = len == 4 ? 2 : 1;
        if (used + need > units) {
            text.resize(i);
            break;
        }
        used += need;
        i += len;
    }
    return text;
}

// One value as the profile read's buffer holds it; a missing file, section or
// key gives the empty text.
std::string ReadKey(const std::string& section, const char* key, const std::string& file) {
    return CutToUnits(platform::GetPrivateProfileString(section, key, "", file),
                      READ_BUFFER_CHARS - 1);
}

// Every write first creates a missing file without touching an existing one;
// a file that cannot be created or opened for writing gets nothing.
bool CreateIfMissing(const std::string& file) {
    return !file.empty() && platform::CreateProfileFile(file);
}

// A value is one line of the file. Text from outside (an instrument's reply,
// a pasted cell) may carry a line break, which would end the value there and
// turn the rest into lines of their own, even into a section of their own:
// the value is written up to its first line break, which is also all that a
// read would give back of it.
std::string OneLine(const std::string& value) {
    size_t end = value.find_first_of("\r\n");
    return end == std::string::npos ? value : value.substr(0, end);
}

// Writes `count` keys of one section, key i from value(i). Inside a caller's
// ProfileBatch on the same file the disk write happens when that batch ends.
template <typename ValueOf>
int WriteSection(const std::string& file, const std::string& section, const char* const* keys,
                 int count, ValueOf value) {
    if (section.empty() || !CreateIfMissing(file)) return 0;
    platform::ProfileBatch batch(file);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const std::string& text = value(i);
        bool plain = text.find_first_of("\r\n") == std::string::npos;
        ok = platform::WritePrivateProfileString(
                 section, keys[i], plain ? text.c_str() : OneLine(text).c_str(), file) &&
             ok;
    }
    ok = batch.Commit() && ok;
    return ok ? 1 : 0;
}

template <typename Rec, size_t N>
int WriteFields(const std::string& file, const std::string& section, const Rec& rec,
                const KeyField<Rec> (&table)[N]) {
    const char* keys[N];
    for (size_t i = 0; i < N; ++i) keys[i] = table[i].key;
    return WriteSection(file, section, keys, static_cast<int>(N),
                        [&](int i) -> const std::string& { return rec.*table[i].field; });
}

// Readers hold a batch on their file while they read a record, so the file
// is checked on disk once per record rather than once per key.
template <typename Rec, size_t N>
void ReadFields(const std::string& file, const std::string& section, Rec* pOut,
                const KeyField<Rec> (&table)[N]) {
    if (!pOut) return;
    platform::ProfileBatch snapshot(file);
    for (const auto& kf : table) (*pOut).*kf.field = ReadKey(section, kf.key, file);
}

// Table rows: every field of the record under kKeys, in key order.
template <typename Rec>
int WriteRow(const std::string& file, const std::string& section, const Rec& rec) {
    return WriteSection(file, section, Rec::kKeys.data(), Rec::FIELD_COUNT,
                        [&](int i) -> const std::string& { return rec.Field(i); });
}

template <typename Rec>
void ReadRow(const std::string& file, const std::string& section, Rec* pOut) {
    if (!pOut) return;
    platform::ProfileBatch snapshot(file);
    for (int i = 0; i < Rec::FIELD_COUNT; ++i)
        pOut->Field(i) = section.empty() ? std::string() : ReadKey(section, Rec::kKeys[i], file);
}

const KeyField<SystemParamRecord> kSystemKeys[] = {
    {"LANGUAGE", &SystemParamRecord::strLanguage},
    {"UNIT", &SystemParamRecord::strUnit},
    {"TIME", &SystemParamRecord::strTime},
    {"DATE", &SystemParamRecord::strDate},
    {"CONTRAST", &SystemParamRecord::strContrast},
    {"AUTOOFF", &SystemParamRecord::strAutoOff},
    {"STANDBY", &SystemParamRecord::strStandby},
    {"INTERFACESTYLE", &SystemParamRecord::strInterfaceStyle},
    {"DATEFORMAT", &SystemParamRecord::strDateFormat},
};

// The refractive indexes follow the acquisition time in the file, though not
// in the record.
const KeyField<TestParamRecord> kTestKeys[] = {
    {"WAVELENGTH", &TestParamRecord::strWavelength},
    {"MODE", &TestParamRecord::strMode},
    {"PULSEWIDTH", &TestParamRecord::strPulseWidth},
    {"DISTANCERANGE", &TestParamRecord::strDistanceRange},
    {"SMOOTHING", &TestParamRecord::strSmoothing},
    {"ACQTIME", &TestParamRecord::strAcqTime},
    {"REFRACTIVEINDEX1310", &TestParamRecord::strRefractiveIndex1310},
    {"REFRACTIVEINDEX1550", &TestParamRecord::strRefractiveIndex1550},
    {"SMOOTHINGTIMES", &TestParamRecord::strSmoothingTimes},
    {"SAMPLINGFIELDS", &TestParamRecord::strSamplingFields},
    {"DATATYPESELECT", &TestParamRecord::strDataTypeSelect},
    {"ZEROEXCHMODE", &TestParamRecord::strZeroExchMode},
    {"NOISEOFFSET", &TestParamRecord::strNoiseOffset},
    {"PRODUCECLIENT", &TestParamRecord::strProduceClient},
    {"CHECKDISTANCEEXCURS", &TestParamRecord::strCheckDistanceExcurs},
    {"EDITDISTANCEEXCURS", &TestParamRecord::strEditDistanceExcurs},
    {"CHECKDISTANCEMIN", &TestParamRecord::strCheckDistanceMin},
    {"SIGNALDETECT", &TestParamRecord::strSignalDetect},
    {"REFLECTFLAG", &TestParamRecord::strReflectFlag},
    {"ADJUSTFLOAT", &TestParamRecord::strAdjustFloat},
    {"RESOLUTION", &TestParamRecord::strResolution},
    {"REALTIME", &TestParamRecord::strRealTime},
    {"SCATTERCOEFF", &TestParamRecord::strScatterCoeff},
};

// The writer's key is "Port", the reader's "PORT": keys are matched without
// regard to case, so both address one entry.
const KeyField<IpPortRecord> kIpPortWriteKeys[] = {
    {"IP", &IpPortRecord::strIP},
    {"Port", &IpPortRecord::strPort},
    {"TCPorUDP", &IpPortRecord::strTCPorUDP},
};
const KeyField<IpPortRecord> kIpPortReadKeys[] = {
    {"IP", &IpPortRecord::strIP},
    {"PORT", &IpPortRecord::strPort},
    {"TCPorUDP", &IpPortRecord::strTCPorUDP},
};

const KeyField<IpPortSetupRecord> kIpPortSetupKeys[] = {
    {"IPSetup", &IpPortSetupRecord::strIPSetup},
    {"GateWaySetup", &IpPortSetupRecord::strGateWaySetup},
    {"MASKSetup", &IpPortSetupRecord::strMASKSetup},
};

const KeyField<ReflectSetupRecord> kReflectSetupKeys[] = {
    {"REFLECTSETUPPARAM", &ReflectSetupRecord::strReflectSetupParam},
    {"REFLECTSETUPLIMIT", &ReflectSetupRecord::strReflectSetupLimit},
    {"REFLECTSETUPSLOPE", &ReflectSetupRecord::strReflectSetupSlope},
};

const KeyField<LimitParamRecord> kLimitKeys[] = {
    {"MODE", &LimitParamRecord::strMode},
    {"SPLICELIMIT", &LimitParamRecord::strSpliceLimit},
    {"SPLICELIMITVALUE", &LimitParamRecord::strSpliceLimitValue},
    {"SLOPELIMIT", &LimitParamRecord::strSlopeLimit},
    {"SLOPELIMITVALUE", &LimitParamRecord::strSlopeLimitValue},
    {"REFLECLIMIT", &LimitParamRecord::strReflecLimit},
    {"REFLECLIMITVALUE", &LimitParamRecord::strReflecLimitValue},
    {"FIBERENDLIMIT", &LimitParamRecord::strFiberEndLimit},
    {"FIBERENDLIMITVALUE", &LimitParamRecord::strFiberEndLimitValue},
    {"SCATTERCOEFF", &LimitParamRecord::strScatterCoeff},
    {"CHECKDISTANCEEXCURS", &LimitParamRecord::strCheckDistanceExcurs},
    {"EDITDISTANCEEXCURS", &LimitParamRecord::strEditDistanceExcurs},
    {"CHECKDISTANCEMIN", &LimitParamRecord::strCheckDistanceMin},
    {"CHECKSPLICEEXCURS", &LimitParamRecord::strCheckSpliceExcurs},
    {"CHECKREFLECEXCURS", &LimitParamRecord::strCheckReflecExcurs},
    {"CHECKSLOPEEXCURS", &LimitParamRecord::strCheckSlopeExcurs},
};

const KeyField<VersionInfoRecord> kVersionKeys[] = {
    {"SERIAL", &VersionInfoRecord::strSerial},
    {"SOFTWAREVERSION", &VersionInfoRecord::strSoftwareVersion},
    {"HARDWAREVERSION", &VersionInfoRecord::strHardwareVersion},
    {"DSPVERSION", &VersionInfoRecord::strDSPVersion},
    {"BIOSVERSION", &VersionInfoRecord::strBIOSVersion},
    {"KERNALVERSION", &VersionInfoRecord::strKernelVersion},
    {"FPGAVERSION", &VersionInfoRecord::strFPGAVersion},
    {"QTVERSION", &VersionInfoRecord::strQTVersion},
    {"QUORLIXVERSION", &VersionInfoRecord::strQuorlixVersion},
    {"CPLDVERSION1", &VersionInfoRecord::strCPLDVersion1},
    {"CPLDVERSION2", &VersionInfoRecord::strCPLDVersion2},
    {"CPLDVERSION3", &VersionInfoRecord::strCPLDVersion3},
    {"CPLDVERSION4", &VersionInfoRecord::strCPLDVersion4},
    {"FILESYSTEMVERSION", &VersionInfoRecord::strFileSystemVersion},
    {"MACADDRESS", &VersionInfoRecord::strMACAddress},
};

struct NumberCheck {
    bool accepted = false;
    double compared = 0.0;  // the value compared with the bounds
    double decimal = 0.0;   // the decimal value of the text
};

// A text with a '.' is compared as a decimal number, one without as a whole
// number; both against the exact bounds, so "1" is refused for 1.30..1.70.
NumberCheck CheckNumber(const std::string& text, double dMin, double dMax) {
    NumberCheck c;
    std::string ansi = platform::ToAnsi(text);
    if (ansi.size() > NUMBER_TEXT_BYTES) ansi.resize(NUMBER_TEXT_BYTES);
    c.decimal = numtext::Decimal(ansi);
    bool hasPoint = text.find('.') != std::string::npos;
    c.compared = hasPoint ? c.decimal : static_cast<double>(numtext::Integer(ansi));
    c.accepted = CRecordData::IsNumericText(text) && c.compared >= dMin && c.compared <= dMax;
    return c;
}

void ShowRangeMessage(const LangTexts& prefix, const char* separator, double dMin, double dMax) {
    // In a language without texts the message still shows its range.
    std::string text = LangText(prefix);
    text += platform::Format("%4.2f", dMin) + separator + platform::Format("%4.2f", dMax);
    platform::MessageBox(text, {}, platform::MB_OK);
}

}  // namespace

std::string CRecordData::GetIniPath() const {
    return platform::IniPathFor(platform::ProgramPath());
}

std::string CRecordData::TableFile(const std::string& strFile) const {
    return strFile.empty() ? GetIniPath() : strFile;
}

std::string CRecordData::SectionName(const char* prefix, int nIndex, int nWidth) {
    long long limit = 1LL << (4 * nWidth);
    if (nIndex < 0 || nIndex >= limit) return {};
    return prefix + Cmoorfen().IntToStr(nIndex, 16, nWidth);
}

// Settings sections of the program's INI file.

int CRecordData::WriteBatchPrint(const std::string& strPath) {
    static const char* const keys[] = {"PATH"};
    return WriteSection(GetIniPath(), "BATCHPRINT", keys, 1,
                        [&](int) -> const std::string& { return strPath; });
}

void CRecordData::ReadBatchPrint(std::string* pOut) {
    if (pOut) *pOut = ReadKey("BATCHPRINT", "PATH", GetIniPath());
}

int CRecordData::WriteSystem(const SystemParamRecord& rec) {
    return WriteFields(GetIniPath(), "SYSTEM", rec, kSystemKeys);
}

int CRecordData::WriteSystemChanges(const SystemParamRecord& before, const SystemParamRecord& now) {
    std::vector<const char*> keys;
    std::vector<const std::string*> values;
    for (const auto& kf : kSystemKeys) {
        if (now.*kf.field == before.*kf.field) continue;
        keys.push_back(kf.key);
        values.push_back(&(now.*kf.field));
    }
    if (keys.empty()) return 1;
    return WriteSection(GetIniPath(), "SYSTEM", keys.data(), static_cast<int>(keys.size()),
                        [&](int i) -> const std::string& { return *values[i]; });
}

void CRecordData::ReadSystem(SystemParamRecord* pOut) {
    ReadFields(GetIniPath(), "SYSTEM", pOut, kSystemKeys);
}

int CRecordData::WriteIpPort(const IpPortRecord& rec) {
    return WriteFields(GetIniPath(), "IPPORT", rec, kIpPortWriteKeys);
}

void CRecordData::ReadIpPort(IpPortRecord* pOut) {
    ReadFields(GetIniPath(), "IPPORT", pOut, kIpPortReadKeys);
}

int CRecordData::WriteIpPortSetup(const IpPortSetupRecord& rec) {
    return WriteFields(GetIniPath(), "IPPORTSETUP", rec, kIpPortSetupKeys);
}

void CRecordData::ReadIpPortSetup(IpPortSetupRecord* pOut) {
    ReadFields(GetIniPath(), "IPPORTSETUP", pOut, kIpPortSetupKeys);
}

int CRecordData::WriteReflectSetup(const ReflectSetupRecord& rec) {
    return WriteFields(GetIniPath(), "PORTREFLECTSETUP", rec, kReflectSetupKeys);
}

void CRecordData::ReadReflectSetup(ReflectSetupRecord* pOut) {
    ReadFields(GetIniPath(), "PORTREFLECTSETUP", pOut, kReflectSetupKeys);
}

int CRecordData::WriteTest(const TestParamRecord& rec) {
    return WriteFields(GetIniPath(), "TEST", rec, kTestKeys);
}

void CRecordData::ReadTest(TestParamRecord* pOut) {
    ReadFields(GetIniPath(), "TEST", pOut, kTestKeys);
}

int CRecordData::WriteTestChanges(const TestParamRecord& rec) {
    TestParamRecord onDisk;
    ReadTest(&onDisk);
    std::vector<const char*> keys;
    std::vector<const std::string*> values;
    for (const auto& kf : kTestKeys) {
        if (OneLine(rec.*kf.field) == onDisk.*kf.field) continue;
        keys.push_back(kf.key);
        values.push_back(&(rec.*kf.field));
    }
    if (keys.empty()) return 1;
    return WriteSection(GetIniPath(), "TEST", keys.data(), static_cast<int>(keys.size()),
                        [&](int i) -> const std::string& { return *values[i]; });
}

int CRecordData::WriteLimit(const LimitParamRecord& rec) {
    return WriteFields(GetIniPath(), "LIMIT", rec, kLimitKeys);
}

void CRecordData::ReadLimit(LimitParamRecord* pOut) {
    if (!pOut) return;
    ReadFields(GetIniPath(), "LIMIT", pOut, kLimitKeys);
    pOut->dSpliceLimit = numtext::Decimal(platform::ToAnsi(pOut->strSpliceLimitValue));
    pOut->dSlopeLimit = numtext::Decimal(platform::ToAnsi(pOut->strSlopeLimitValue));
    pOut->nReflecLimit = numtext::Whole(platform::ToAnsi(pOut->strReflecLimitValue));
    pOut->nFiberEndLimit = numtext::Whole(platform::ToAnsi(pOut->strFiberEndLimitValue));
    pOut->dScatterCoeff = numtext::Decimal(platform::ToAnsi(pOut->strScatterCoeff));
}

int CRecordData::WriteVersion(const VersionInfoRecord& rec) {
    return WriteFields(GetIniPath(), "VERSION", rec, kVersionKeys);
}

void CRecordData::ReadVersion(VersionInfoRecord* pOut) {
    ReadFields(GetIniPath(), "VERSION", pOut, kVersionKeys);
}

int CRecordData::WriteAutoDefine(const AutoDefineRecord& rec) {
    return WriteRow(GetIniPath(), "AUTODEFINE", rec);
}

void CRecordData::ReadAutoDefine(AutoDefineRecord* pOut) {
    ReadRow(GetIniPath(), "AUTODEFINE", pOut);
}

// Table files.

int CRecordData::WriteRespond(const RespondRecord& rec, int nRow, const std::string& strFile) {
    return WriteRow(TableFile(strFile), SectionName("Respond", nRow, 2), rec);
}

void CRecordData::ReadRespond(RespondRecord* pOut, int nRow, const std::string& strFile) {
    ReadRow(TableFile(strFile), SectionName("Respond", nRow, 2), pOut);
}

int CRecordData::WriteRespondSK7730(const SpliceRespondRecord& rec, int nRow,
                                    const std::string& strFile) {
    return WriteRow(TableFile(strFile), SectionName("RespondSK7730", nRow, 2), rec);
}

void CRecordData::ReadRespondSK7730(SpliceRespondRecord* pOut, int nRow,
                                    const std::string& strFile) {
    ReadRow(TableFile(strFile), SectionName("RespondSK7730", nRow, 2), pOut);
}

int CRecordData::WriteZeroRespond(const ZeroRespondRecord& rec, int nIndex,
                                  const std::string& strFile) {
    return WriteRow(TableFile(strFile), SectionName("ZeroRespond", nIndex, 3), rec);
}

void CRecordData::ReadZeroRespond(ZeroRespondRecord* pOut, int nIndex, const std::string& strFile,
                                  int nCount) {
    int width = nCount == 64 ? 2 : 3;
    ReadRow(TableFile(strFile), SectionName("ZeroRespond", nIndex, width), pOut);
}

int CRecordData::WriteTempRespond(const TempRespondRecord& rec, const std::string& strFile) {
    return WriteRow(TableFile(strFile), "TEMPRESPOND", rec);
}

void CRecordData::ReadTempRespond(TempRespondRecord* pOut, const std::string& strFile) {
    ReadRow(TableFile(strFile), "TEMPRESPOND", pOut);
}

int CRecordData::WriteDistance(const DistanceEntry& rec, int nIndex, const std::string& strFile) {
    return WriteRow(TableFile(strFile), SectionName("Distance", nIndex, 4), rec);
}

void CRecordData::ReadDistance(DistanceEntry* pOut, int nIndex, const std::string& strFile) {
    ReadRow(TableFile(strFile), SectionName("Distance", nIndex, 4), pOut);
}

int CRecordData::WriteColor(const ColorRecord& rec, int nIndex, const std::string& strFile) {
    return WriteRow(TableFile(strFile), SectionName("Color", nIndex, 2), rec);
}

void CRecordData::ReadColor(ColorRecord* pOut, int nIndex, const std::string& strFile) {
    ReadRow(TableFile(strFile), SectionName("Color", nIndex, 2), pOut);
}

// Numeric input checks.

int CRecordData::IsNumericText(const std::string& strText) {
    return numtext::IsNumber(strText) ? 1 : 0;
}

double CRecordData::ValidateNumber(const std::string& strText, double dMin, double dMax,
                                   bool* pbAccepted) {
    NumberCheck c = CheckNumber(strText, dMin, dMax);
    if (pbAccepted) *pbAccepted = c.accepted;
    if (c.accepted) return c.decimal;
    ShowRangeMessage(kRangePrefix, "--", dMin, dMax);
    return 0.0;
}

double CRecordData::ValidateNumberLimit(const std::string& strText, double dMin, double dMax,
                                        bool* pbAccepted) {
    NumberCheck c = CheckNumber(strText, dMin, dMax);
    if (pbAccepted) *pbAccepted = c.accepted;
    if (c.accepted) return c.decimal;
    ShowRangeMessage(kLimitPrefix, "~~", dMin, dMax);
    if (c.compared < dMin) return LIMIT_BELOW;
    if (c.compared > dMax) return LIMIT_ABOVE;
    return 0.0;
}
