#pragma once
// Records of the calibration tables that the user saves to, and reopens from,
// INI table files (one section per row), and of the splice profiles. Plain
// value types of texts, empty when constructed, copied field by field.
//
// Every field is stored under its own INI key, and the keys run in the
// record's fixed order. Keys such as "1stG1" or "NEG10" are no C++ names, so
// repeated groups are arrays: G[level][k] is the key "<level>G<k+1>", F the
// same for the F settings, DAValue[level] "<level>DAValue" and Juncture[k]
// "Juncture<k+1>". Field(i) reaches field i in key order (from 0), with
// kKeys[i] its key, for code that walks a row column by column.
#include <array>
#include <string>

// One row of a frequency-response table: "Respond" + row, 2 hex digits.
struct RespondRecord {
    static constexpr int FIELD_COUNT = 45;
    static constexpr int LEVEL_COUNT = 4;
    static constexpr int JUNCTURE_COUNT = 3;
    static const std::array<const char*, FIELD_COUNT> kKeys;

    std::string WaveLength;                // 0: "0" 1310 nm, "1" 1550 nm
    std::string Range;                     // 1: one-character range code
    std::string PulseWidth;                // 2: one-character pulse code
    std::string G[LEVEL_COUNT][4];         // 3..34 with F, level by level:
    std::string F[LEVEL_COUNT][4];         //   G1..G4 then F1..F4 (option indexes)
    std::string DAValue[LEVEL_COUNT];      // 35..38: decimal, 0..4095
    std::string MinZeraDAValue;            // 39
    std::string MaxZeraDAValue;            // 40
    std::string Juncture[JUNCTURE_COUNT];  // 41..43: sample indexes, decimal
    std::string ClearPulseWidth;           // 44: "0".."9", "a", "b"

    std::string& Field(int i);
    const std::string& Field(int i) const;
    bool operator==(const RespondRecord&) const = default;
};

// One set of splice parameters (one wavelength, range and pulse width),
// stored as a numbered profile: "RespondSK7730" + profile, 2 hex digits.
struct SpliceRespondRecord {
    static constexpr int FIELD_COUNT = 72;
    static constexpr int LEVEL_COUNT = 6;
    static constexpr int JUNCTURE_COUNT = 5;
    static const std::array<const char*, FIELD_COUNT> kKeys;

    std::string Define;                    // 0: profile number, decimal
    std::string WaveLength;                // 1: "0", "1" or "2" (1490 nm)
    std::string Range;                     // 2: two-character range code
    std::string PulseWidth;                // 3: two-character pulse code
    std::string Level;                     // 4: "一级" .. "六级"
    std::string G[LEVEL_COUNT][4];         // 5..52 with F, level by level:
    std::string F[LEVEL_COUNT][4];         //   G1..G4 then F1..F4
    std::string DAValue[LEVEL_COUNT];      // 53..58: decimal, 0..4095
    std::string MinZeraDAValue;            // 59
    std::string MaxZeraDAValue;            // 60
    std::string Juncture[JUNCTURE_COUNT];  // 61..65: sample indexes, decimal
    std::string Totalfields;               // 66
    std::string Averagetimes;              // 67
    std::string Datatype;                  // 68: "0" Auto, "1" Manual
    std::string NoiseOffset;               // 69
    std::string Zeromode;                  // 70: "0" DB_Value, "1" AD_Value
    std::string JuncLevel;                 // 71: "0".."6"

    std::string& Field(int i);
    const std::string& Field(int i) const;
    bool operator==(const SpliceRespondRecord&) const = default;
};

// The splice-profile counters in [AUTODEFINE]: SAVE is the number under which
// the next profile is saved, READ the number of profiles saved in this cycle.
struct AutoDefineRecord {
    static constexpr int FIELD_COUNT = 2;
    static const std::array<const char*, FIELD_COUNT> kKeys;

    std::string SAVE;
    std::string READ;

    std::string& Field(int i);
    const std::string& Field(int i) const;
    bool operator==(const AutoDefineRecord&) const = default;
};

// One entry of the zero-drift table: "ZeroRespond" + index, 3 hex digits.
struct ZeroRespondRecord {
    static constexpr int FIELD_COUNT = 6;
    static const std::array<const char*, FIELD_COUNT> kKeys;

    std::string ListNum;        // entry number, decimal ("007")
    std::string ZeroAPDMin;     // 4 lower-case hex digits
    std::string ZeroAPDMax;     // 4 lower-case hex digits
    std::string NoiseLine;      // decimal
    std::string NoiseLineUP;    // decimal, kept locally only
    std::string NoiseLineDOWN;  // decimal, kept locally only

    std::string& Field(int i);
    const std::string& Field(int i) const;
    bool operator==(const ZeroRespondRecord&) const = default;
};

// One entry of the distance-error coefficient table: "Distance" + index, 4
// hex digits.
struct DistanceEntry {
    static constexpr int FIELD_COUNT = 5;
    static const std::array<const char*, FIELD_COUNT> kKeys;

    std::string WaveLength;      // "0" 1310 nm, "1" 1550 nm
    std::string Range;           // range code, one or two characters
    std::string PulseWidth;      // pulse code, one or two characters
    std::string DistanceAdjust;  // coefficient, decimal ("0.999382")
    std::string NoiseDataSum;    // intercept, whole number 0..255

    std::string& Field(int i);
    const std::string& Field(int i) const;
    bool operator==(const DistanceEntry&) const = default;
};

// The temperature-drift table: one value per temperature from -10 to 50 degC
// in steps of 5, all in the one section [TEMPRESPOND].
struct TempRespondRecord {
    static constexpr int FIELD_COUNT = 13;
    static const std::array<const char*, FIELD_COUNT> kKeys;  // "NEG10", "NEG5", "0" .. "50"

    std::string Value[FIELD_COUNT];  // Value[k]: -10 + 5k degC, decimal

    std::string& Field(int i);
    const std::string& Field(int i) const;
    bool operator==(const TempRespondRecord&) const = default;
};

// One of the instrument's 64 display colours: "Color" + index, 2 hex digits.
struct ColorRecord {
    static constexpr int FIELD_COUNT = 6;
    static const std::array<const char*, FIELD_COUNT> kKeys;

    std::string ListNum;  // colour index, 2 decimal digits
    std::string Content;  // the row's description
    std::string R;        // 2 lower-case hex digits
    std::string G;
    std::string B;
    std::string Result;  // "rrggbb", lower-case hex

    std::string& Field(int i);
    const std::string& Field(int i) const;
    bool operator==(const ColorRecord&) const = default;
};
