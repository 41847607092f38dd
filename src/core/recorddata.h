#pragma once
// The INI parameter store: the one road between the program's parameter
// records and INI files. One write and one read operation per section family,
// each moving one record (or one table row) key by key in the family's fixed
// order, and the two numeric input checks with their range messages.
//
// The store keeps nothing in memory: every read goes to the file, every write
// straight to it. Settings live in the program's INI file; table rows in the
// file the caller names, where an empty name means the program's INI file.
//
// A writer creates a missing file first and returns 1 when every key is on
// disk, 0 when the file cannot be created or written (nothing is written then,
// or the section may be partly updated when the disk fails midway). A reader
// never fails: a missing file, section or key reads as an empty text, and
// fields without a key in the family keep their values. A value is one line
// of the file: it is written up to its first line break.
//
// Saving or reopening a whole table: hold a platform::ProfileBatch on the
// table file (TableFile(strFile)) around the row writes or reads. The file is
// then parsed once and, for a save, written once when the batch commits, so a
// table of N rows costs O(N), not O(N^2). Inside such a batch a row writer's
// 1 means its keys are held; the batch's Commit() says whether the file was
// written, and its failure is the save's failure.
#include <string>

#include "core/limitparam.h"
#include "core/settingsrecords.h"
#include "core/tablerecords.h"

class CRecordData {
public:
    // The program's INI file: the program path with its extension replaced by
    // ".ini" (".ini" appended when it has none). Computed anew on every call.
    std::string GetIniPath() const;
    // The file a table operation uses: strFile, or the program's INI file
    // when strFile is empty.
    std::string TableFile(const std::string& strFile) const;

    // [BATCHPRINT] PATH: the folder SOR files were last added from.
    int WriteBatchPrint(const std::string& strPath);
    void ReadBatchPrint(std::string* pOut);

    int WriteSystem(const SystemParamRecord& rec);
    // [SYSTEM]: only the keys whose value differs between before and now,
    // so every other key stays as it is on disk. 1 when nothing needed
    // writing.
    int WriteSystemChanges(const SystemParamRecord& before, const SystemParamRecord& now);
    void ReadSystem(SystemParamRecord* pOut);
    int WriteIpPort(const IpPortRecord& rec);
    void ReadIpPort(IpPortRecord* pOut);
    int WriteIpPortSetup(const IpPortSetupRecord& rec);
    void ReadIpPortSetup(IpPortSetupRecord* pOut);
    int WriteReflectSetup(const ReflectSetupRecord& rec);
    void ReadReflectSetup(ReflectSetupRecord* pOut);
    int WriteTest(const TestParamRecord& rec);
    void ReadTest(TestParamRecord* pOut);
    // [TEST]: only the keys whose value differs from what the file holds, so
    // every other key stays as it is on disk (a missing one stays missing).
    // 1 when nothing needed writing.
    int WriteTestChanges(const TestParamRecord& rec);
    // [LIMIT]: the 16 texts. The reader also derives the five numbers.
    int WriteLimit(const LimitParamRecord& rec);
    void ReadLimit(LimitParamRecord* pOut);
    int WriteVersion(const VersionInfoRecord& rec);
    void ReadVersion(VersionInfoRecord* pOut);
    // [AUTODEFINE]: the splice-profile counters.
    int WriteAutoDefine(const AutoDefineRecord& rec);
    void ReadAutoDefine(AutoDefineRecord* pOut);

    // Table rows. The index enters the section name in lower-case hexadecimal
    // of the family's width; an index that does not fit is refused by the
    // writer (0, nothing written) and reads as an empty record.
    int WriteRespond(const RespondRecord& rec, int nRow, const std::string& strFile = {});
    void ReadRespond(RespondRecord* pOut, int nRow, const std::string& strFile = {});
    int WriteRespondSK7730(const SpliceRespondRecord& rec, int nRow,
                           const std::string& strFile = {});
    void ReadRespondSK7730(SpliceRespondRecord* pOut, int nRow, const std::string& strFile = {});
    int WriteZeroRespond(const ZeroRespondRecord& rec, int nIndex, const std::string& strFile = {});
    // nCount is the size of the table the entry belongs to: 256 (what every
    // caller passes) names the section with three digits, 64 with two.
    void ReadZeroRespond(ZeroRespondRecord* pOut, int nIndex, const std::string& strFile = {},
                         int nCount = 256);
    int WriteTempRespond(const TempRespondRecord& rec, const std::string& strFile = {});
    void ReadTempRespond(TempRespondRecord* pOut, const std::string& strFile = {});
    int WriteDistance(const DistanceEntry& rec, int nIndex, const std::string& strFile = {});
    void ReadDistance(DistanceEntry* pOut, int nIndex, const std::string& strFile = {});
    int WriteColor(const ColorRecord& rec, int nIndex, const std::string& strFile = {});
    void ReadColor(ColorRecord* pOut, int nIndex, const std::string& strFile = {});

    // Numeric input check: the value of strText when every character belongs
    // to a number and the value lies within [dMin, dMax] (exact bounds, a text
    // with a '.' compared as a decimal number, one without as a whole number).
    // Otherwise shows "Invalid value! Range:<min>--<max>" in the current
    // language and returns 0. *pbAccepted (when given) tells an accepted 0
    // from a refusal.
    double ValidateNumber(const std::string& strText, double dMin, double dMax,
                          bool* pbAccepted = nullptr);
    // The same check with "Data entered is over limited, please reenter the
    // data. Range:<min>~~<max>"; a refused value gives -1,000,000 when it lies
    // below dMin, 1,000,000 above dMax, else 0 (a bad character in range).
    double ValidateNumberLimit(const std::string& strText, double dMin, double dMax,
                               bool* pbAccepted = nullptr);
    // 1 when every character is a digit, '.', '-' or '+' (an empty text
    // passes), else 0.
    static int IsNumericText(const std::string& strText);

    // Section names of the indexed families ("Color" + "2a"); empty when the
    // index does not fit the family's width.
    static std::string SectionName(const char* prefix, int nIndex, int nWidth);
};
