#pragma once
// Records of the program's own settings sections: plain value types whose
// fields are texts, empty when constructed, copied field by field. The INI
// parameter store (CRecordData) moves each of them to and from its section.
#include <string>

// [SYSTEM]: the instrument's system settings as the system page keeps them.
// The same record, filled with the instrument's codes, carries the system
// parameter exchange of the command set.
struct SystemParamRecord {
    std::string strLanguage;        // LANGUAGE: "ENGLISH" or "CHINESE"
    std::string strUnit;            // UNIT: "Km", "Kfeet" or "Mile"
    std::string strTime;            // TIME
    std::string strDate;            // DATE
    std::string strContrast;        // CONTRAST: such as "30%"
    std::string strAutoOff;         // AUTOOFF: "NO", "30S", "1M", "3M", "5M", "10M"
    std::string strStandby;         // STANDBY: "Dormancy" or "Open"
    std::string strInterfaceStyle;  // INTERFACESTYLE
    std::string strDateFormat;      // DATEFORMAT: "YYMMDD", "MMDDYY" or "DDMMYY"

    bool operator==(const SystemParamRecord&) const = default;
};

// The years the system page's date picker holds (1 January of the first to
// 31 December of the last): a read of the instrument's date outside them has
// nothing the page could show or write back.
constexpr int SYSTEM_DATE_FIRST_YEAR = 2000;
constexpr int SYSTEM_DATE_LAST_YEAR = 2037;

// [TEST]: the measurement parameters, 26 texts and one number. Fields 12
// (strUnit), 18 (strRefractiveIndex1490), 19 (strReserved) and 26
// (nScatterCoeff) have no key: the store neither writes nor reads them.
struct TestParamRecord {
    std::string strWavelength;           // 0 WAVELENGTH
    std::string strMode;                 // 1 MODE
    std::string strPulseWidth;           // 2 PULSEWIDTH
    std::string strDistanceRange;        // 3 DISTANCERANGE
    std::string strSmoothing;            // 4 SMOOTHING
    std::string strAcqTime;              // 5 ACQTIME
    std::string strSmoothingTimes;       // 6 SMOOTHINGTIMES
    std::string strSamplingFields;       // 7 SAMPLINGFIELDS
    std::string strDataTypeSelect;       // 8 DATATYPESELECT
    std::string strZeroExchMode;         // 9 ZEROEXCHMODE
    std::string strNoiseOffset;          // 10 NOISEOFFSET
    std::string strProduceClient;        // 11 PRODUCECLIENT
    std::string strUnit;                 // 12 not stored
    std::string strCheckDistanceExcurs;  // 13 CHECKDISTANCEEXCURS
    std::string strEditDistanceExcurs;   // 14 EDITDISTANCEEXCURS
    std::string strCheckDistanceMin;     // 15 CHECKDISTANCEMIN
    std::string strRefractiveIndex1310;  // 16 REFRACTIVEINDEX1310
    std::string strRefractiveIndex1550;  // 17 REFRACTIVEINDEX1550
    std::string strRefractiveIndex1490;  // 18 not stored
    std::string strReserved;             // 19 not stored
    std::string strSignalDetect;         // 20 SIGNALDETECT
    std::string strReflectFlag;          // 21 REFLECTFLAG
    std::string strAdjustFloat;          // 22 ADJUSTFLOAT
    std::string strResolution;           // 23 RESOLUTION
    std::string strRealTime;             // 24 REALTIME
    std::string strScatterCoeff;         // 25 SCATTERCOEFF
    int nScatterCoeff = 0;               // 26 not stored

    bool operator==(const TestParamRecord&) const = default;
};

// [IPPORT]: the instrument's address for the connection.
struct IpPortRecord {
    std::string strIP;        // IP: dotted decimal, "192.168.1.49"
    std::string strPort;      // written "Port", read "PORT": decimal
    std::string strTCPorUDP;  // TCPorUDP: "TCP" or "UDP"

    bool operator==(const IpPortRecord&) const = default;
};

// [IPPORTSETUP]: the instrument's own network address, each number written
// with three digits ("192.168.001.049"); the three together form the 45
// characters of the network address commands.
struct IpPortSetupRecord {
    std::string strIPSetup;       // IPSetup
    std::string strGateWaySetup;  // GateWaySetup
    std::string strMASKSetup;     // MASKSetup

    bool operator==(const IpPortSetupRecord&) const = default;
};

// [PORTREFLECTSETUP]: the port-reflection sensitivity setup, whole numbers in
// decimal.
struct ReflectSetupRecord {
    std::string strReflectSetupParam;  // REFLECTSETUPPARAM: 1000..2000
    std::string strReflectSetupLimit;  // REFLECTSETUPLIMIT: 0..4095
    std::string strReflectSetupSlope;  // REFLECTSETUPSLOPE: 0..500

    bool operator==(const ReflectSetupRecord&) const = default;
};

// [VERSION]: the instrument's serial number and the versions of its parts,
// as the version page keeps them. Field 14 (strReserved) is not stored.
struct VersionInfoRecord {
    std::string strSerial;             // 0 SERIAL
    std::string strSoftwareVersion;    // 1 SOFTWAREVERSION
    std::string strHardwareVersion;    // 2 HARDWAREVERSION
    std::string strDSPVersion;         // 3 DSPVERSION
    std::string strBIOSVersion;        // 4 BIOSVERSION
    std::string strKernelVersion;      // 5 KERNALVERSION
    std::string strFPGAVersion;        // 6 FPGAVERSION
    std::string strQTVersion;          // 7 QTVERSION
    std::string strQuorlixVersion;     // 8 QUORLIXVERSION (the instrument application)
    std::string strCPLDVersion1;       // 9 CPLDVERSION1
    std::string strCPLDVersion2;       // 10 CPLDVERSION2
    std::string strCPLDVersion3;       // 11 CPLDVERSION3
    std::string strCPLDVersion4;       // 12 CPLDVERSION4
    std::string strFileSystemVersion;  // 13 FILESYSTEMVERSION
    std::string strReserved;           // 14 not stored
    std::string strMACAddress;         // 15 MACADDRESS

    bool operator==(const VersionInfoRecord&) const = default;
};
