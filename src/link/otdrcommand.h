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
#include <cstdint>
#include <string>
#include <vector>

#include "core/settingsrecords.h"
#include "link/samplingparam.h"

// Result of the event-count command while the instrument is still analysing.
constexpr int COMMAND_BUSY = 2;

// 1 when the first 17 characters of mac are six pairs of upper-case
// hexadecimal digits joined by ':' (later characters are not examined).
int IsValidMACAddress(const std::string& mac);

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
    int ReadModelName(std::string* model);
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

    // Bytes of one event packet's record area.
    static constexpr int EVENT_PACKET_BYTES = 1500;
};
