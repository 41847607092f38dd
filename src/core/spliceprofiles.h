#pragma once
// The splice parameter editor's local profiles: numbered copies of a
// SpliceRespondRecord in "RespondSK7710.ini" in the program folder, one
// section per profile ("RespondSK7730" + number in two hex digits), with the
// counters in [AUTODEFINE] of the program's INI file.
//
// Profiles are numbered from 1 in the order they are saved. A save list of
// MAX_SAVE_ITEMS items is full: the next save first copies the profile file to
// the first unused backup name ("RespondSK7710back" + three digits + ".ini",
// beside the profile file) and starts again at 1 in the same file. A backup
// never replaces an existing file; when it cannot be made, that save writes
// nothing and the counters stay, so the next save tries the backup again.
#include <string>

#include "core/recorddata.h"
#include "core/tablerecords.h"

class CSpliceProfiles {
public:
    // Items of a full save list: the profile file holds 49 profiles then.
    static constexpr int MAX_SAVE_ITEMS = 50;
    // Backup numbers have three decimal digits.
    static constexpr int MAX_BACKUPS = 1000;

    // Full path of the profile file: the program folder + "RespondSK7710.ini".
    static std::string ProfilePath();
    // "RespondSK7710back" + n in three zero-padded digits + ".ini".
    static std::string BackupName(int n);

    // Saves rec as the next profile. nSaveItems is the number of items of the
    // editor's save list; at MAX_SAVE_ITEMS (the editor has shown its "full"
    // message) the profile file is backed up and numbering starts again at 1. Writes the record
    // with Define = P as profile P, then [AUTODEFINE] SAVE = P + 1 and READ = P; when the
    // profile cannot be written the counters stay. *pnProfile gets P; *pstrFailedFile the file
    // that could not be written. 1 on success.
    int SaveProfile(const SpliceRespondRecord& rec, int nSaveItems, int* pnProfile = nullptr,
                    std::string* pstrFailedFile = nullptr);
    // Whether the profile file holds profile n with every key of a record.
    bool HoldsProfile(int nProfile) const;
    // Reads profile n into a fresh record (empty fields where nothing is).
    void ReadProfile(SpliceRespondRecord* pOut, int nProfile);

    // Copies the profile file to the first unused backup name beside it.
    // 1 with the backup's path in *pstrBackup (empty when there was no
    // profile file to keep), 0 when the copy could not be made (*pstrBackup
    // then names the file that failed).
    int BackupProfileFile(std::string* pstrBackup = nullptr);

private:
    CRecordData m_RecordData;
};
