#pragma once
// The instrument command object: one operation per instrument command. It
// also reads whole local files and writes buffers to files.
//
// Every command operation builds its request, runs one exchange through the
// transport with its time-out, checks the echo that opens the reply, cuts the
// payload into its fields and returns 1, or 0 at the first failure; outputs
// are written only on success. It keeps no state, retries nothing and shows
// no message: the calling dialog reports a failure. The exceptions: the MAC
// write refuses an ill-formed address with its own message, and a request
// field that would not fit its place on the wire (wrong width, a character
// outside its alphabet, a NUL, CR or LF) is refused with a message naming the
// field and nothing is sent.
//
// Texts are UTF-8; the transport turns them into code page 936 on the wire.
// The operations are defined family by family in otdrcommand_<family>.cpp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/settingsrecords.h"
#include "core/tablerecords.h"
#include "link/samplingparam.h"

// Result of the event-count command while the instrument is still analysing.
constexpr int COMMAND_BUSY = 2;

// 1 when the first 17 characters of mac are six pairs of upper-case
// hexadecimal digits joined by ':' (later characters are not examined).
int IsValidMACAddress(const std::string& mac);

// Rows per wavelength of a single-block distance table, told by its marker
// entries: 28 when bytes 200 to 202 are "090", else 63 when bytes 456 to 458
// are, else 22.
int DistanceRowsPerWavelength(std::span<const uint8_t> table);

class COTDRCommand {
public:
    // Writes length bytes of data to path (created or emptied). 1 or 0.
    int SaveFile(std::string path, const uint8_t* data, uint32_t length);
    // Reads the whole of path into data and records its length in the current
    // trace slot. 1 or 0 (an empty file gives 0 with the length set to 0).
    int LoadWholeFile(std::string path, std::vector<uint8_t>& data);

    // ----- Identity, versions, network and system settings (codes 0xxx) -----
    int Handshake();
    int Exit();
    // 1 with *model set when the reply names a model the program knows, or
    // none at all (an empty name: a plain instrument); a name with a NUL
    // inside (trailing NULs aside) names none of them. 0 otherwise; then
    // *answered (where given) tells whether the instrument answered with the
    // query's echo, its name cut short or unknown, rather than not at all.
    int ReadModelName(std::string* model, bool* answered);
    int ReadModelName(std::string* model) { return ReadModelName(model, nullptr); }
    int ReadSerial(std::string* serial);
    int ReadSoftwareVersion(std::string* version);
    int ReadHardwareVersion(std::string* version);
    int ReadDSPVersion(std::string* version);
    int ReadBIOSVersion(std::string* version);
    int ReadKernelVersion(std::string* version);
    int ReadFPGAVersion(std::string* version);
    int ReadQTVersion(std::string* version);
    int ReadQuorlixVersion(std::string* version);
    int ReadFileSystemVersion(std::string* version);
    // The 45-character network text: IP address, gateway and subnet mask,
    // 15 characters each ("192.168.001.100").
    int ReadIPGatewayMask(std::string* network);
    int WriteSerial(std::string serial);
    int WriteHardwareVersion(std::string version);
    int WriteFPGAVersion(std::string version);
    int WriteQuorlixVersion(std::string version);
    int WriteIPGatewayMask(std::string network);
    int ReadCPLDVersion(std::string* first, std::string* second, std::string* third,
                        std::string* fourth);
    int WriteCPLDVersion(std::string first, std::string second, std::string third,
                         std::string fourth);
    // Sets *mac to the payload on a good echo, then returns whether it is a
    // valid MAC address.
    int ReadMACAddress(std::string* mac);
    int WriteMACAddress(std::string mac);
    int ReadSystemParameter(SystemParamRecord* rec);
    int WriteSystemParameter(SystemParamRecord rec);

    // ----- Sampling (codes 1030 to 1170) -----
    int WriteSamplingParameter(SamplingParamRecord rec);
    int WriteSamplingParameterEx(SamplingParamRecord rec);
    // Whether every field of rec fits the SK7710 write; otherwise shows the
    // refusal naming the first field that does not and returns 0.
    static int SamplingParameterExFits(const SamplingParamRecord& rec);
    int ReadSamplingParameter(SamplingParamRecord* rec);
    int ReadSamplingParameterEx(SamplingParamRecord* rec);
    int StartSamplingEx(std::string mode);
    int StopSampling();
    int SamplingStartOk(std::string* answer);
    int CompletePreSampling(std::string* answer);
    int CompletePreSamplingEx(std::string* answer, std::string* quality);
    int CompleteSampling(std::string* answer);
    int SamplingReadOk(std::string* answer);
    int SamplingReadOkEx(std::string* answer, std::string* status);
    int ReadEventOk(std::string* answer);
    int ReadSamplingPacksumEx(std::string* packSum, std::string* packLength,
                              std::string* pointCount, std::string* resolution, float* slopePara);
    // One packet of the sampled trace into the current slot's block of
    // g_TraceSamples; *payload receives the payload text.
    int ReadSamplingData(std::string packNo, std::string* payload);
    // 1, or COMMAND_BUSY ("WAIT") with nothing written.
    int ReadEventPacksum(std::string* eventsSum, std::string* eventPackSum);
    int ReadEventPacksumEx(std::string* eventsSum, std::string* eventPackSum,
                           std::string* startBackscatter);
    // events: a buffer of EVENT_PACKET_BYTES bytes.
    int ReadEventData(std::string packNo, uint8_t* events, std::string* payload, int* count);
    int ReadDistanceOffset(std::string* displayExcurs, std::string* displayMin, float* excursValue,
                           float* totalLossValue);
    int WriteDistanceOffset(int displayExcurs, int displayMin, float excursValue,
                            float totalLossValue);
    int ProductSampling(std::string signalDetect, std::string reflectFlag, std::string adjustFloat);

    // ----- Screen image (codes 1010 to 1021) -----
    // The packet count, in hexadecimal digits as the instrument sent them.
    int ReadImagePacksum(std::string* count);
    // One packet: raw (IMAGE_PACKET_RAW_BYTES) receives the reply's bytes up
    // to the end of the packet's data (data at 31 + the packet number's
    // length), *len the number of data bytes, *payload the text after the
    // packet number and length. A packet announcing more than
    // IMAGE_PACKET_DATA_BYTES, or more than arrived, fails and copies nothing.
    int ReadImageDataEx(std::string packNo, uint8_t* raw, std::string* payload, int* len);
    // Sends up to length bytes of data as one packet (zeros after them).
    int WriteImageData(std::string packNo, const uint8_t* data, size_t length);

    // ----- Instrument files (codes 2010 to 2070) -----
    int ReadFilePathSum(int location, int* pathSum);
    int ReadFilePathContent(int location, int pathIndex, std::string* path);
    int SendFilePath(int location, int pathIndex, std::string path);
    int ReadFileSum(int location, int* fileSum, int* packageSum);
    // Appends the page's names (FILE_NAME_ENTRY characters each, the last
    // possibly shorter) to *names.
    int ReadFileList(int location, int page, std::vector<std::string>* names);
    // 0 for a size of 0 (*blocks unchanged) and for a size that the blocks
    // cannot hold.
    int ReadFileSize(int location, std::string name, long* size, int* blocks);
    // One block into out (FILE_BLOCK_BYTES; zeros past the end of the reply).
    int ReadFileContent(int location, std::string name, int block, uint8_t* out);

    // ----- Frequency response, splice, zero drift, temperature (3010 to 3120) -----
    int WriteRespondParameter(RespondRecord rec);
    int ReadRespondParameter(RespondRecord* rec);
    // The first field of rec that WriteRespondParameter would refuse, or -1
    // when the row can be sent. Shows nothing.
    static int RefusedRespondField(const RespondRecord& rec);
    int ReadSpliceRespondParameter(SpliceRespondRecord* rec);
    int WriteSpliceRespondParameter(SpliceRespondRecord rec);
    // The first entry that the zero-drift writes would refuse (its field's
    // key in *field), or -1 when every entry can be sent. Shows nothing.
    static int RefusedZeroEntry(std::span<const ZeroRespondRecord> entries, const char** field);
    // *answered (where given): whether any byte came in answer, so that a
    // failed read can be told from an instrument that answers nothing.
    int ReadZeroRespondPacksum(std::string* packSum, bool* answered);
    int ReadZeroRespondPacksum(std::string* packSum) {
        return ReadZeroRespondPacksum(packSum, nullptr);
    }
    int WriteZeroRespondPacksum(std::string packSum);
    // Packet p covers entries 64p to 64p + 63 of table; a count below one,
    // or whose entries do not fit table, is refused. A read that fails on
    // the way leaves table as it was.
    int ReadZeroRespondPackets(std::span<ZeroRespondRecord> table, int packCount);
    int WriteZeroRespondPackets(std::span<const ZeroRespondRecord> table, int packCount);
    // The single-block form: entries 0 to 63.
    int ReadZeroRespondParameter(std::span<ZeroRespondRecord> table);
    int WriteZeroRespondParameter(std::span<const ZeroRespondRecord> table);
    int ReadTemperatureRespondParameter(TempRespondRecord* rec);
    int WriteTemperatureRespondParameter(TempRespondRecord rec);
    // The first value of rec that WriteTemperatureRespondParameter would
    // refuse (its decimal number outside 0 to 4095), or -1 when all fit.
    // Shows nothing.
    static int RefusedTemperatureField(const TempRespondRecord& rec);

    // ----- Distance, port reflection, reflect setup, test parameters (3050 to 3093) -----
    // table: DISTANCE_BLOCK_BYTES, filled from the reply (zeros past its end).
    // The reply has no fixed length: it is read on past a pause until it is
    // a whole table of 22, 28 or 63 row pairs (its markers that layout's;
    // where a longer layout shares them, its first range's 1550 nm entries
    // carry the 1550 nm code) or can no longer become one, within the time-out. The
    // whole 1500 bytes, NUL past such a table's entries, are that table; any
    // other block fails.
    int ReadDistance(std::string* payload, uint8_t* table);
    // Sends the 2 x rows entries (16 x rows bytes) of table; 1 only when the
    // instrument repeats them.
    int WriteDistance(std::string* unused, std::span<const uint8_t> table, int rows);
    int ReadDistancePacksum(std::string* packSum);
    int WriteDistancePacksum(std::string packSum);
    // Packet p is bytes 600p to 600p + 599 of table; a count whose packets
    // do not fit table is refused. A read that fails on the way leaves table
    // as it was.
    int ReadDistanceParameter(std::string* payload, std::span<uint8_t> table, int packCount);
    int WriteDistanceParameter(std::span<const uint8_t> table, int rows, int packCount);
    int OpenPortReflect();
    int ReadPortReflect(int* iEndOK, int* iReflctModifyDA, int* iReflctModifyAD);
    int ReadReflectSetup(int* iReflcWarnLimit, int* iReflctADDownLimit, int* iADRange);
    int WriteReflectSetup(int iReflcWarnLimit, int iReflctADDownLimit, int iADRange);
    int OpenTestParam();
    int ReadTestParam(int bContinue, int* bEndOK, int* iPercent);

    // ----- Colours (codes 4010 and 4011) -----
    int ReadColorData(std::array<std::string, 64>* colors);
    int WriteColorData(const std::array<std::string, 64>& colors);

    // Bytes of one event packet's record area.
    static constexpr int EVENT_PACKET_BYTES = 1500;
    // A screen packet: its data, and the raw reply with 4-digit packet numbers.
    static constexpr size_t IMAGE_PACKET_DATA_BYTES = 1024;
    static constexpr size_t IMAGE_PACKET_RAW_BYTES = 35 + IMAGE_PACKET_DATA_BYTES;
    // One block of an instrument file, and one entry of a file-name list.
    static constexpr size_t FILE_BLOCK_BYTES = 1024;
    static constexpr size_t FILE_NAME_ENTRY = 52;
    // Zero-drift entries per packet (and in the single block).
    static constexpr int ZERO_PACKET_ENTRIES = 64;
    // The single-block distance table as read, and one distance packet.
    static constexpr size_t DISTANCE_BLOCK_BYTES = 1500;
    static constexpr size_t DISTANCE_PACKET_BYTES = 600;
    static constexpr int COLOR_COUNT = 64;
};
