#pragma once
// What the simulated instrument keeps besides its settings and measurement:
// its screen image, its file system, its calibration tables and colours, and
// the progress of the calibrations it runs by itself.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace otdrsim {

struct SimFile {
    std::string name;     // as the instrument lists it (code page 936 bytes)
    std::string content;  // the file's bytes
};

struct SimFolder {
    std::string path;  // folders separated by '/'
    std::vector<SimFile> files;
};

struct ScreenState {
    // The screen's picture bytes, sent in packets of packetBytes.
    std::string image;
    size_t packetBytes = 1024;
    // Packets received from the program, by packet number: the data bytes
    // of each upload frame.
    std::map<int, std::string> uploaded;
    // Faults: the packet count announced instead of the picture's own (-1:
    // the picture's), a packet request left unanswered, and a packet
    // answered with the number of the packet after it (-1: none).
    int announcedPackets = -1;
    int silentPacket = -1;
    int otherNumberPacket = -1;
};

struct FileSystemState {
    std::vector<SimFolder> folders;
    int selected = -1;      // the folder chosen by the last path selection
    int namesPerPage = 10;  // names per list page
};

// A calibration the instrument runs after its start command: polls answer
// "running" until pollsLeft reaches 0.
struct CalibrationRun {
    bool started = false;  // a start command has come
    bool running = false;
    int pollsLeft = 0;
    int polls = 3;  // polls a run takes
};

struct StorageState {
    ScreenState screen;
    FileSystemState files;

    // Frequency-response rows (69 characters) by their 3-character key, and
    // splice sets (102 characters) by their 5-character key.
    std::map<std::string, std::string> respondRows;
    std::map<std::string, std::string> spliceSets;

    // Zero-drift entries, 14 characters each, and the packet count (1: the
    // single 64-entry block, 4: four packets).
    std::vector<std::string> zeroEntries;
    int zeroPackets = 4;
    // A packet read (3032) of this number is answered with a spoilt echo.
    int failZeroPacket = -1;
    // A packet write (3033) of this number is refused: answered with a
    // spoilt echo and not stored.
    int failZeroWritePacket = -1;
    // Temperature-drift values, 39 characters.
    std::string temperature;

    // The single-block distance table (16 x rows bytes; 28 rows as it
    // starts) and the packet table (600 bytes per packet), each holding the
    // entries its editor's rows name.
    std::string distanceBlock;
    std::string distancePackets;
    int distancePackCount = 4;
    // A packet read (3092) of this number is answered with a spoilt echo.
    int failDistancePacket = -1;
    // A packet write (3093) of this number is answered with a spoilt echo
    // (the packet is not kept).
    int failDistanceWritePacket = -1;
    // The echo of the single-block write (3051): pulse codes A and B given
    // in lower case, one byte changed (its offset in the table, -1 none),
    // and the table cut short by so many bytes.
    bool distanceEchoLowerPulse = false;
    int distanceEchoChangedByte = -1;
    size_t distanceEchoShortBy = 0;

    // Port reflection: result DA and AD, and whether the run fails.
    CalibrationRun portReflect;
    int reflectDA = 0x0fff;
    int reflectAD = 0x0010;
    bool portReflectFails = false;
    // Reflect setup: three values of 3 hexadecimal digits.
    std::string reflectSetup = "5dcfff1f4";
    // Test-parameter calibration and its progress in percent.
    CalibrationRun testParam;
    int testPercent = 0;
    bool testStopped = false;

    // The 64 display colours, "rrggbb" each.
    std::vector<std::string> colors;
};

// size bytes of a file's content, the same for the same seed.
std::string FileBytes(size_t size, unsigned seed);
// A test pattern of width x height pixels, rows from the top, each row from
// the left: 2 bytes per pixel as RGB565 (low byte first) or 4 bytes as
// blue, green, red and a zero byte. Red grows along a row, green down the
// rows, blue with their sum.
std::string ScreenPattern(int width, int height, int bytesPerPixel);
// The row or set the instrument answers for a key it holds nothing for;
// every switch code of a response row lies within its column's list.
std::string DefaultRespondRow(const std::string& key);
std::string DefaultSpliceSet(const std::string& key);
// One distance entry: its code characters, coefficient and intercept.
std::string DistanceEntryBytes(const std::string& codes, float coefficient, uint8_t intercept);
// A single-block table of 22, 28 or 63 entries per wavelength in the
// instrument's own order: by range code, within a range by pulse width.
// Entry p of wavelength w has the coefficient 0.999 + 0.00001 x p (the
// float nearest that six-decimal number, as the editor writes it back) and
// the intercept p + 100 x w.
std::string DistanceLayoutBlock(int rows);
// The packet table of 240 ten-byte entries: entry e (1310 nm for e < 120,
// else 1550 nm) is range position (e mod 120) / 12 and pulse position
// e mod 12, with the coefficient 1.0 and the intercept e.
std::string DistancePacketTable();

// The instrument's storage as it leaves the factory: a screen picture, a
// few folders of files (names that try to leave their folder among them),
// and filled calibration tables.
StorageState MakeStorage();

}  // namespace otdrsim
