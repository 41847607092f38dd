/*
 * Saves numbered splice records into a profile file in the program folder and copies that file
 * aside when numbering has to restart. A save takes its number from the caller's item count, makes
 * the backup when the list is full, writes the record and then the counters. A step that fails
 * ends the save, so nothing after it is touched. The backup is a plain byte copy made with C
 * streams, while records and counters go through the parameter store.
 */
#include "core/spliceprofiles.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/cellcheck.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

namespace {

const char* const PROFILE_FILE_NAME = "RespondSK7710.ini";

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadWhole(const std::string& path, std::string& bytes) {
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) return false;
    bytes.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0) bytes.append(buf, n);
    // fread gives 0 both at the end of the file and on an error, so ferror tells them apart. After
    // a failure bytes may hold part of the file.
    return std::ferror(in.get()) == 0;
}

enum class Created { Ok, Exists, Failed };

// Writes bytes to a new file; never replaces an existing one.
Created WriteNew(const std::string& path, const std::string& bytes) {
    // The x mode makes the open itself fail on an existing name, which leaves no gap between a
    // check and the creation.
    std::FILE* raw = std::fopen(path.c_str(), "wbx");
    if (!raw) return errno == EEXIST ? Created::Exists : Created::Failed;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), raw) == bytes.size();
    // Closing flushes buffered bytes and can fail after a complete fwrite. fclose stands left of
    // && so that it runs even when ok is already false.
    ok = std::fclose(raw) == 0 && ok;
    if (!ok) {
        // A partial file left here would use up its backup number, since the search skips names
        // that exist.
        std::remove(path.c_str());
        return Created::Failed;
    }
    return Created::Ok;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string CSpliceProfiles::ProfilePath() {
    return platform::ProgramDir() + PROFILE_FILE_NAME;
}

std::string CSpliceProfiles::BackupName(int n) {
    return platform::Format("RespondSK7710back%03d.ini", n);
}

int CSpliceProfiles::BackupProfileFile(std::string* pstrBackup) {
    if (pstrBackup) pstrBackup->clear();
    std::string profile = ProfilePath();
    // With no profile file there is nothing to keep.
    if (!platform::FileExists(profile)) return 1;
    std::string bytes;
    if (!ReadWhole(profile, bytes)) {
        if (pstrBackup) *pstrBackup = profile;
        return 0;
    }
    std::string folder = FolderOf(profile);
    for (int n = 0; n < MAX_BACKUPS; ++n) {
        std::string backup = folder + BackupName(n);
        if (platform::FileExists(backup)) continue;
        Created made = WriteNew(backup, bytes);
        // The name was taken after the check above, so the next number is tried.
        if (made == Created::Exists) continue;
        if (made == Created::Failed) {
            if (pstrBackup) *pstrBackup = backup;
            return 0;
        }
        if (pstrBackup) *pstrBackup = backup;
        return 1;
    }
    // Every backup number is taken.
    if (pstrBackup) *pstrBackup = folder + BackupName(MAX_BACKUPS - 1);
    return 0;
}

int CSpliceProfiles::SaveProfile(const SpliceRespondRecord& rec, int nSaveItems, int* pnProfile,
                                 std::string* pstrFailedFile) {
    if (pstrFailedFile) pstrFailedFile->clear();
    // A count of 0 gives profile 1; 49 gives profile 49 with SAVE 50 and READ 49; 50 makes the
    // backup and gives profile 1.
    int nProfile = nSaveItems < 1 ? 1 : nSaveItems;
    if (nProfile >= MAX_SAVE_ITEMS) {
        std::string backup;
        if (!BackupProfileFile(&backup)) {
            if (pstrFailedFile) *pstrFailedFile = backup;
            return 0;
        }
        nProfile = 1;
    }
    if (pnProfile) *pnProfile = nProfile;

    // The profile goes first: counters never name a profile that was not
    // written.
    SpliceRespondRecord copy = rec;
    copy.Define = std::to_string(nProfile);
    if (!m_RecordData.WriteRespondSK7730(copy, nProfile, ProfilePath())) {
        if (pstrFailedFile) *pstrFailedFile = ProfilePath();
        return 0;
    }
    AutoDefineRecord counters;
    counters.SAVE = std::to_string(nProfile + 1);
    counters.READ = std::to_string(nProfile);
    if (!m_RecordData.WriteAutoDefine(counters)) {
        if (pstrFailedFile) *pstrFailedFile = m_RecordData.GetIniPath();
        return 0;
    }
    return 1;
}

// Profile 49 is looked up in section RespondSK773031, because 49 is 31 in hexadecimal.
bool CSpliceProfiles::HoldsProfile(int nProfile) const {
    return cellcheck::SectionHoldsKeys(ProfilePath(),
                                       CRecordData::SectionName("RespondSK7730", nProfile, 2),
                                       SpliceRespondRecord::kKeys);
}

void CSpliceProfiles::ReadProfile(SpliceRespondRecord* pOut, int nProfile) {
    if (!pOut) return;
    *pOut = SpliceRespondRecord();
    // The path is passed explicitly because an empty file name would mean the program's INI file.
    m_RecordData.ReadRespondSK7730(pOut, nProfile, ProfilePath());
}
