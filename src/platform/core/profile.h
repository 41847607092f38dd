#pragma once
// INI profile functions with the Windows semantics the program's files rely
// on: sections and keys matched without regard to case, blanks and one pair of
// quotes stripped from values on read, a missing file/section/key reads as the
// default, a write rewrites the file keeping every other line as it was (a new
// key goes at the end of its section, a new section at the end of the file),
// CR LF line ends and code page 936 on disk. A null key removes a section, a
// null value removes a key.
//
// Each file is parsed once and kept, with section and key indexes, until its
// modification time or size changes on disk, so reads cost no parse. Writes go
// to disk at once, except inside a ProfileBatch for that file, which writes
// the file once when it ends: saving a table of N keys is then linear in N.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, const std::string& file);
// The same read from INI text held in memory (code page 936, as on disk),
// such as a default file built into the program; the text must outlive the
// program's reads, which parse it once.
std::string GetProfileStringFromText(std::string_view section, std::string_view key,
                                     std::string_view def, std::string_view text);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         const std::string& file);
// Returns false when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, const char* key, const char* value,
                               const std::string& file);

// Creates the file empty when it is missing, leaving an existing one as it
// is; false when it cannot be created or opened for writing. Inside a batch
// of the file only the first call looks at the disk.
bool CreateProfileFile(const std::string& file);

// Section names in file order; key names of one section in file order.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file);
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& file);

// Defers the disk writes of one file until Commit() or the end of the scope.
// Batches of the same file nest; the outermost one writes. Inside a batch the
// file is not looked at on disk again: reads see it as the batch found it,
// plus the batch's own writes (a table read holds one for that reason).
class ProfileBatch {
public:
    explicit ProfileBatch(std::string file);
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;
    // Writes the file now if anything changed; false when the write failed or
    // an earlier write inside the batch could not be kept.
    bool Commit();

private:
    std::string file_;
    bool open_ = true;
};

// Forgets every parsed file (tests that change files behind the cache's back
// within one clock tick).
void FlushProfileCache();

}  // namespace platform
