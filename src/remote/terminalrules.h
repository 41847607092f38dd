#pragma once
// What the terminal dialog does without a window: the range radios' rule,
// the fifteen preset command texts, the decoding of the instrument's
// answers, the event records and rows of the event download and the packet
// layouts of both downloads. CTerminal (terminal.h) shows and sends them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace terminal {

// Control ids of dialog 164 that the rules name.
enum : int {
    IDC_PULSE_5NS = 1044,  // ... 1055 20 us, in steps of one
    IDC_PULSE_20US = 1055,
    IDC_RANGE_2KM = 1058,  // ... 1065 200 km, in steps of one
    IDC_RANGE_200KM = 1065,
    IDC_RANGE_DEAD_ZONE = 1069,
    IDC_RANGE_300M = 1070,
    IDC_WAVELENGTH_1310 = 1454,
    IDC_WAVELENGTH_1550 = 1456,
};
constexpr int kPulseRadioCount = 12;

// A range radio's pulse widths: the run from first to last is enabled and
// checked is checked.
struct RangeRule {
    int rangeRadio;
    int firstPulse;
    int lastPulse;
    int checkedPulse;
};
// The rule of a range radio; null for any other id.
const RangeRule* RangeRuleOf(int rangeRadio);

// The radios that [TEST] texts check: DISTANCERANGE ("2KM" .. "200KM",
// "blind", "300m") and PULSEWIDTH ("5NS" .. "20US"), read as the Setup
// sheet's test pages read them (either family's spelling, letter case and
// blanks aside: "10 km", "Dead Zone", "300 m", "20ns"). An empty text checks
// the first radio; a text none of the radios offers gives 0 (none checked).
int RangeRadioOfText(const std::string& text);
int PulseRadioOfText(const std::string& text);
// The group a manual start cannot go out without: "Distance Range" or
// "Pulse Width" when its checked radio (0 for none) gives no code; null
// when both do.
const char* UnchosenManualGroup(int rangeRadio, int pulseRadio);

// The refractive index as the commands carry it: the nearest integer of the
// edit's decimal value x 100,000, written as five upper-case hexadecimal
// digits (more where the value does not fit them).
struct IndexField {
    long long value = 0;
    std::string text;
};
IndexField IndexFieldOf(const std::string& editText);

// What the command list is composed from: the checked radios (0 for none),
// the acquisition time's minutes and seconds, the index edit's text and the
// three address controls' dotted texts.
struct CommandInputs {
    int wavelengthRadio = 0;
    int rangeRadio = 0;
    int pulseRadio = 0;
    int minutes = 0;
    int seconds = 0;
    std::string indexText;
    std::string address;
    std::string gateway;
    std::string mask;
};
constexpr int kCommandCount = 15;
// The entries that carry the refractive index.
constexpr int kStartEntry = 2;
constexpr int kManualStartEntry = 6;
// The entry that writes the instrument's address, gateway and mask.
constexpr int kWriteNetworkEntry = 8;
// Whether that entry's request, as the list holds it, carries three whole
// addresses ("0260WIPAddr?" and three times "ddd.ddd.ddd.ddd").
bool CarriesWholeNetwork(const std::string& request);
// The name of the first box whose address has an empty field ("IP Add",
// "IP Gate", "IP MASK"), or "IP Add" when each is whole.
const char* IncompleteNetworkBox(const std::string& address, const std::string& gateway,
                                 const std::string& mask);
std::array<std::string, kCommandCount> ComposeCommands(const CommandInputs& in);

// --- Answers --------------------------------------------------------------

// What an answer to a sent entry asks the dialog to do.
struct Decoded {
    enum class Kind { None, Result, Network, EventSum, CurveSum };
    Kind kind = Kind::None;
    // Kind::Result, EventSum and CurveSum: the text for the result label.
    std::string result;
    // Kind::Network: the three 15-character texts for the address controls.
    std::array<std::string, 3> network;
    // Kind::EventSum: the announced events and packets.
    int eventCount = 0;
    int eventPackets = 0;
    // Kind::CurveSum: the announced packets, points and distance in km.
    int curvePackets = 0;
    int curvePoints = 0;
    double distanceKm = 0.0;
};
// Decodes answer to request: its first request.size() bytes are the echo,
// compared exactly with the seven known echoes; the rest is the payload.
Decoded DecodeAnswer(const std::string& request, const std::string& answer);

// --- The event download -----------------------------------------------------

constexpr size_t kEventEchoLength = 17;  // "1280REVEntdatas?" and the digit
constexpr size_t kEventRecordBytes = 26;
constexpr int kMaxEventPackets = 9;
constexpr int kMaxEvents = 200;
// The most records a packet may hold within the 1,200-byte packet buffer.
constexpr int kMaxEventsPerPacket = 45;

// "1280REVEntdatas?" and the packet number as one lower-case hex digit.
std::string EventPacketRequest(int packet);
// The whole length of an event packet's answer from its first bytes: the
// echo and count, then 26 bytes per record.
size_t EventPacketLength(std::span<const uint8_t> received);

struct TerminalEventRecord {
    uint8_t number = 0;
    uint8_t type = 0;  // 1 attenuation, 2 reflective, 3 gain
    float distance = 0;
    float spliceLoss = 0;
    float reflectance = 0;
    float slope = 0;
    float section = 0;
    float totalLoss = 0;
};
// The record whose 26 bytes start at offset of raw (all present).
TerminalEventRecord EventRecordAt(std::span<const uint8_t> raw, size_t offset);
// The text of edit 1122 for an event packet: the answer's first 19
// characters, then each raw record byte in decimal, back to back.
std::string EventPacketDump(const std::string& text, std::span<const uint8_t> raw, int records);

// The eight cells of row `row` of an event list of `count` rows in language
// lang.
std::array<std::string, 8> EventRow(const TerminalEventRecord& rec, int row, int count, int lang);
// The list's column headings; none for a language without texts.
std::optional<std::array<std::string, 8>> EventColumnHeadings(int lang);

// --- The curve download -----------------------------------------------------

constexpr size_t kCurveEchoLength = 20;  // "1260RCURvedatas?" and four digits
constexpr size_t kCurveSamplesPerPacket = 256;
constexpr size_t kCurvePacketBytes = kCurveEchoLength + 4 * kCurveSamplesPerPacket;
constexpr int kMaxCurvePackets = 255;

// "1260RCURvedatas?" and the packet number as four lower-case hex digits.
std::string CurvePacketRequest(int packet);

}  // namespace terminal
