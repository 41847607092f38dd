/*
 * Gives each table record a numbered view of its text fields, so that code can walk a record by
 * index instead of by member name. For each record type a key list and a Field function share one
 * numbering: kKeys[i] is the INI key of the text that Field(i) returns. The two level-based
 * records compute the position block by block, the smaller ones look it up in a table of member
 * pointers, and one record indexes its array directly. A change to the order on one side must be
 * made on the other, or values end up under the wrong keys.
 */
#include "core/tablerecords.h"

namespace {

// Out-of-range field numbers are a programming error; they land here instead
// of outside the record.
std::string& Spare() {
    // Clearing on each call makes an out-of-range read give an empty text and drops what an
    // earlier stray write left behind. Each thread has its own string, so threads do not disturb
    // one another here, but two such references within one thread are the same string.
    thread_local std::string spare;
    spare.clear();
    return spare;
}

// Field i of a record laid out as: lead fields, then for each level G1..G4
// and F1..F4, the DA values, the two zero-level DA values, the junctures and
// the tail fields.
template <typename Rec, size_t NLead, size_t NTail>
std::string& LevelRecordField(Rec& r, int i, const std::array<std::string Rec::*, NLead>& lead,
                              const std::array<std::string Rec::*, NTail>& tail) {
    constexpr int kLevels = Rec::LEVEL_COUNT;
    constexpr int kJunctures = Rec::JUNCTURE_COUNT;
    // Negative numbers must go first, because the tests below check only upper bounds and a cast
    // of -1 to size_t would give a huge index.
    if (i < 0) return Spare();
    if (i < static_cast<int>(NLead)) return r.*lead[static_cast<size_t>(i)];
    // Each block that does not contain the field subtracts its own size, so i counts from the
    // start of the next block.
    i -= static_cast<int>(NLead);
    if (i < kLevels * 8) {
        // Eight texts per level, G before F. For a RespondRecord, field 10 is 7 after the three
        // lead fields, so level 0 and k 7 give F[0][3], whose key is 1stF4; field 11 gives level
        // 1, k 0, key 2ndG1.
        int level = i / 8, k = i % 8;
        return k < 4 ? r.G[level][k] : r.F[level][k - 4];
    }
    i -= kLevels * 8;
    if (i < kLevels) return r.DAValue[i];
    i -= kLevels;
    if (i == 0) return r.MinZeraDAValue;
    if (i == 1) return r.MaxZeraDAValue;
    i -= 2;
    if (i < kJunctures) return r.Juncture[i];
    i -= kJunctures;
    // The last field of a SpliceRespondRecord is 71: less 5 lead, 48 level, 6 DA, 2 zero-level and
    // 5 juncture fields it leaves 5, which is JuncLevel. Field 72 falls through to the spare text.
    if (i < static_cast<int>(NTail)) return r.*tail[static_cast<size_t>(i)];
    return Spare();
}

// Serves records without levels, where the position in the member table is the field number
// itself.
template <typename Rec, size_t N>
std::string& PlainField(Rec& r, int i, const std::array<std::string Rec::*, N>& fields) {
    if (i < 0 || i >= static_cast<int>(N)) return Spare();
    return r.*fields[static_cast<size_t>(i)];
}

}  // namespace

// The order follows LevelRecordField: 3 lead keys, 32 level keys, 4 DA values, 2 zero-level
// values, 3 junctures and 1 tail key, 45 in all. Too many entries would not compile, but too few
// would leave null pointers at the end.
const std::array<const char*, RespondRecord::FIELD_COUNT> RespondRecord::kKeys = {
    "WaveLength", "Range",      "PulseWidth",      "1stG1",          "1stG2",          "1stG3",
    "1stG4",      "1stF1",      "1stF2",           "1stF3",          "1stF4",          "2ndG1",
    "2ndG2",      "2ndG3",      "2ndG4",           "2ndF1",          "2ndF2",          "2ndF3",
    "2ndF4",      "3rdG1",      "3rdG2",           "3rdG3",          "3rdG4",          "3rdF1",
    "3rdF2",      "3rdF3",      "3rdF4",           "4thG1",          "4thG2",          "4thG3",
    "4thG4",      "4thF1",      "4thF2",           "4thF3",          "4thF4",          "1stDAValue",
    "2ndDAValue", "3rdDAValue", "4thDAValue",      "MinZeraDAValue", "MaxZeraDAValue", "Juncture1",
    "Juncture2",  "Juncture3",  "ClearPulseWidth",
};

// The same layout with 5 lead keys, six levels, 5 junctures and 6 tail keys, 72 in all. Spellings
// such as MinZeraDAValue belong to the file format: under a changed key, values in existing files
// would read as empty.
const std::array<const char*, SpliceRespondRecord::FIELD_COUNT> SpliceRespondRecord::kKeys = {
    "Define",         "WaveLength",   "Range",      "PulseWidth",  "Level",      "1stG1",
    "1stG2",          "1stG3",        "1stG4",      "1stF1",       "1stF2",      "1stF3",
    "1stF4",          "2ndG1",        "2ndG2",      "2ndG3",       "2ndG4",      "2ndF1",
    "2ndF2",          "2ndF3",        "2ndF4",      "3rdG1",       "3rdG2",      "3rdG3",
    "3rdG4",          "3rdF1",        "3rdF2",      "3rdF3",       "3rdF4",      "4thG1",
    "4thG2",          "4thG3",        "4thG4",      "4thF1",       "4thF2",      "4thF3",
    "4thF4",          "5thG1",        "5thG2",      "5thG3",       "5thG4",      "5thF1",
    "5thF2",          "5thF3",        "5thF4",      "6thG1",       "6thG2",      "6thG3",
    "6thG4",          "6thF1",        "6thF2",      "6thF3",       "6thF4",      "1stDAValue",
    "2ndDAValue",     "3rdDAValue",   "4thDAValue", "5thDAValue",  "6thDAValue", "MinZeraDAValue",
    "MaxZeraDAValue", "Juncture1",    "Juncture2",  "Juncture3",   "Juncture4",  "Juncture5",
    "Totalfields",    "Averagetimes", "Datatype",   "NoiseOffset", "Zeromode",   "JuncLevel",
};

std::string& RespondRecord::Field(int i) {
    static const std::array<std::string RespondRecord::*, 3> lead = {
        &RespondRecord::WaveLength, &RespondRecord::Range, &RespondRecord::PulseWidth};
    static const std::array<std::string RespondRecord::*, 1> tail = {
        &RespondRecord::ClearPulseWidth};
    return LevelRecordField(*this, i, lead, tail);
}

const std::string& RespondRecord::Field(int i) const {
    // Casting const away is sound because the other overload only selects a reference and never
    // changes the record; the result becomes const again on return.
    return const_cast<RespondRecord*>(this)->Field(i);
}

std::string& SpliceRespondRecord::Field(int i) {
    using R = SpliceRespondRecord;
    // These five members must stay in the order of the first five keys, and the tail members in
    // the order of the last six.
    static const std::array<std::string R::*, 5> lead = {&R::Define, &R::WaveLength, &R::Range,
                                                         &R::PulseWidth, &R::Level};
    static const std::array<std::string R::*, 6> tail = {&R::Totalfields, &R::Averagetimes,
                                                         &R::Datatype,    &R::NoiseOffset,
                                                         &R::Zeromode,    &R::JuncLevel};
    return LevelRecordField(*this, i, lead, tail);
}

const std::string& SpliceRespondRecord::Field(int i) const {
    return const_cast<SpliceRespondRecord*>(this)->Field(i);
}

// Both lists must keep SAVE before READ. After profile 7 is saved the record holds 8 and 7, and a
// swap in one list alone would exchange them in the file.
const std::array<const char*, AutoDefineRecord::FIELD_COUNT> AutoDefineRecord::kKeys = {"SAVE",
                                                                                        "READ"};

std::string& AutoDefineRecord::Field(int i) {
    static const std::array<std::string AutoDefineRecord::*, FIELD_COUNT> fields = {
        &AutoDefineRecord::SAVE, &AutoDefineRecord::READ};
    return PlainField(*this, i, fields);
}

const std::string& AutoDefineRecord::Field(int i) const {
    return const_cast<AutoDefineRecord*>(this)->Field(i);
}

const std::array<const char*, ZeroRespondRecord::FIELD_COUNT> ZeroRespondRecord::kKeys = {
    "ListNum", "ZeroAPDMin", "ZeroAPDMax", "NoiseLine", "NoiseLineUP", "NoiseLineDOWN"};

std::string& ZeroRespondRecord::Field(int i) {
    using R = ZeroRespondRecord;
    static const std::array<std::string R::*, FIELD_COUNT> fields = {
        &R::ListNum,   &R::ZeroAPDMin,  &R::ZeroAPDMax,
        &R::NoiseLine, &R::NoiseLineUP, &R::NoiseLineDOWN};
    return PlainField(*this, i, fields);
}

const std::string& ZeroRespondRecord::Field(int i) const {
    return const_cast<ZeroRespondRecord*>(this)->Field(i);
}

const std::array<const char*, DistanceEntry::FIELD_COUNT> DistanceEntry::kKeys = {
    "WaveLength", "Range", "PulseWidth", "DistanceAdjust", "NoiseDataSum"};

std::string& DistanceEntry::Field(int i) {
    using R = DistanceEntry;
    static const std::array<std::string R::*, FIELD_COUNT> fields = {
        &R::WaveLength, &R::Range, &R::PulseWidth, &R::DistanceAdjust, &R::NoiseDataSum};
    return PlainField(*this, i, fields);
}

const std::string& DistanceEntry::Field(int i) const {
    return const_cast<DistanceEntry*>(this)->Field(i);
}

// A key is a label and not an index: key 0 belongs to Value[2], and key 5 to Value[3].
const std::array<const char*, TempRespondRecord::FIELD_COUNT> TempRespondRecord::kKeys = {
    "NEG10", "NEG5", "0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"};

std::string& TempRespondRecord::Field(int i) {
    // The texts already lie in one array in key order, so no member table is needed, but the range
    // check still has to guard the array access.
    if (i < 0 || i >= FIELD_COUNT) return Spare();
    return Value[i];
}

const std::string& TempRespondRecord::Field(int i) const {
    return const_cast<TempRespondRecord*>(this)->Field(i);
}

const std::array<const char*, ColorRecord::FIELD_COUNT> ColorRecord::kKeys = {
    "ListNum", "Content", "R", "G", "B", "Result"};

std::string& ColorRecord::Field(int i) {
    using R = ColorRecord;
    // Inside this function R is the alias for the record type, so &R::R means the record's own
    // field named R.
    static const std::array<std::string R::*, FIELD_COUNT> fields = {
        &R::ListNum, &R::Content, &R::R, &R::G, &R::B, &R::Result};
    return PlainField(*this, i, fields);
}

const std::string& ColorRecord::Field(int i) const {
    return const_cast<ColorRecord*>(this)->Field(i);
}
