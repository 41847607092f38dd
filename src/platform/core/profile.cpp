/*
 * Keeps INI files in memory as their original lines, with indexes for lookup, and writes them back
 * whole. A read goes through Load, which parses again when the file's stamp on disk has changed,
 * and then LookUp. A write goes through Load, Apply and, outside a batch, Store. Callers see
 * UTF-8, while the lines keep the bytes of the disk. The parsed files live in g_files, and g_mutex
 * is held while a public call uses them.
 */
#include "platform/core/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/savefile.h"
#include "platform/core/text.h"

namespace platform {
namespace {

struct Line {
    std::string raw;  // bytes as on disk, without the line end
    std::string end;  // "\r\n", "\n", "\r" or "" (last line without an end)
};

struct Section {
    std::string name;         // UTF-8, as written between the brackets
    std::vector<Line> lines;  // lines[0] is the header (none for the preamble)
    bool hasHeader = true;
    std::unordered_map<std::string, size_t> keys;  // lower-case key -> line
};

struct KeyValue {
    std::string key;    // UTF-8, trimmed
    std::string value;  // UTF-8, trimmed, quotes not yet stripped
};

// A line with a '=' counts as a key line, even one starting with ';'. The split works on the raw
// bytes because no second byte of a code page 936 character has the value of '='. The first '='
// divides: "a=b=c" is key "a" with value "b=c".
bool ParseKeyLine(const std::string& raw, KeyValue& kv) {
    size_t eq = raw.find('=');
    if (eq == std::string::npos) return false;
    kv.key = FromAnsi(TrimBlanks(std::string_view(raw).substr(0, eq)));
    kv.value = FromAnsi(TrimBlanks(std::string_view(raw).substr(eq + 1)));
    return true;
}

// Text after the closing bracket is ignored: "[ Fibre ] x" gives "Fibre". A line whose bracket
// never closes is no header and stays an ordinary line of the section before it.
bool ParseHeader(const std::string& raw, std::string& name) {
    std::string_view s = TrimBlanks(raw);
    if (s.empty() || s.front() != '[') return false;
    size_t close = s.find(']');
    if (close == std::string_view::npos) return false;
    name = FromAnsi(TrimBlanks(s.substr(1, close - 1)));
    return true;
}

// The indexes hold positions in the vectors, so whatever erases a line or a section must rebuild
// the matching index before the next lookup.
struct ParsedFile {
    std::vector<Section> sections;                  // sections[0] is the preamble
    std::unordered_map<std::string, size_t> index;  // lower-case name -> first section
    bool exists = false;
    struct timespec mtime {};
    off_t size = 0;
    ino_t inode = 0;
    int batchDepth = 0;
    // Set while the parsed copy holds changes the disk lacks.
    bool dirty = false;
    bool writeFailed = false;
    bool createdInBatch = false;  // CreateProfileFile succeeded in this batch

    void IndexKeys(Section& sec) {
        sec.keys.clear();
        for (size_t i = sec.hasHeader ? 1 : 0; i < sec.lines.size(); ++i) {
            KeyValue kv;
            // emplace leaves an existing entry alone, so of two equal keys the first in the
            // section is the one read and changed.
            if (ParseKeyLine(sec.lines[i].raw, kv)) sec.keys.emplace(ToLowerAscii(kv.key), i);
        }
    }
    void IndexSections() {
        index.clear();
        // Starts after the preamble, so keys above the first header cannot be reached by name,
        // though their lines are still written back.
        for (size_t i = 1; i < sections.size(); ++i)
            index.emplace(ToLowerAscii(sections[i].name), i);
    }

    void Parse(const std::string& bytes) {
        sections.clear();
        sections.push_back(Section{});
        sections.back().hasHeader = false;
        size_t pos = 0;
        while (pos < bytes.size()) {
            size_t e = bytes.find_first_of("\r\n", pos);
            Line line;
            if (e == std::string::npos) {
                line.raw = bytes.substr(pos);
                pos = bytes.size();
            } else {
                line.raw = bytes.substr(pos, e - pos);
                // CR LF is one line end, and so is a lone CR or LF. Each line keeps its own, so a
                // file with mixed ends comes back byte for byte.
                if (bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n') {
                    line.end = "\r\n";
                    pos = e + 2;
                } else {
                    line.end = bytes.substr(e, 1);
                    pos = e + 1;
                }
            }
            std::string name;
            if (ParseHeader(line.raw, name)) {
                Section sec;
                sec.name = name;
                sec.lines.push_back(std::move(line));
                sections.push_back(std::move(sec));
            } else {
                sections.back().lines.push_back(std::move(line));
            }
        }
        for (auto& sec : sections) IndexKeys(sec);
        IndexSections();
    }

    std::string Serialize() const {
        // Sized once: growing a large text step by step costs fresh pages
        // from the system at every step.
        size_t size = 0;
        for (const auto& sec : sections)
            for (const auto& line : sec.lines) size += line.raw.size() + line.end.size();
        std::string out;
        out.reserve(size);
        for (const auto& sec : sections)
            for (const auto& line : sec.lines) {
                out += line.raw;
                out += line.end;
            }
        return out;
    }

    // The pointer goes into the sections vector and must not be used after a section is added or
    // removed.
    Section* Find(std::string_view name) {
        auto it = index.find(ToLowerAscii(name));
        return it == index.end() ? nullptr : &sections[it->second];
    }
};

// Load, Store, Apply and LookUp expect the caller to hold this lock and must not take it
// themselves: std::mutex is not recursive.
std::mutex g_mutex;
std::map<std::string, std::unique_ptr<ParsedFile>> g_files;

bool ReadAll(const std::string& path, std::string& out, struct stat& st) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // fstat refreshes st from the opened file, so the stamp remembered later belongs to the bytes
    // read even if the path was replaced after Load's own stat.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    out.clear();
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    close(fd);
    return true;
}

bool Same(const ParsedFile& f, const struct stat& st) {
    return f.exists && f.size == st.st_size && f.inode == st.st_ino &&
           f.mtime.tv_sec == st.st_mtim.tv_sec && f.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void Remember(ParsedFile& f, const struct stat& st) {
    f.exists = true;
    f.size = st.st_size;
    f.inode = st.st_ino;
    f.mtime = st.st_mtim;
}

// The parsed file, fresh from disk unless unchanged. A batch holds the file
// as it found it (plus its own writes) without asking the disk again, so a
// table read or save inside one costs no system call per key.
ParsedFile& Load(const std::string& path) {
    auto& slot = g_files[path];
    if (!slot) slot = std::make_unique<ParsedFile>();
    ParsedFile& f = *slot;
    if (f.batchDepth > 0) return f;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (Same(f, st)) return f;
        std::string bytes;
        if (ReadAll(path, bytes, st)) {
            f.Parse(bytes);
            Remember(f, st);
            return f;
        }
    }
    // Changes to a file that could not be created yet are kept for the next
    // write rather than dropped.
    if (!f.exists && f.dirty) return f;
    // A missing or unreadable file becomes an empty one with just the preamble, so lookups fall
    // through to the default.
    f.Parse(std::string());
    f.exists = false;
    return f;
}

// Writes the parsed file out whole. When the disk refuses, the old file is
// still on it as it was, and the parsed copy keeps every change (still marked
// dirty), so the next write that succeeds stores them all.
bool Store(const std::string& path, ParsedFile& f) {
    if (!ReplaceFileContents(path, f.Serialize())) {
        f.dirty = true;
        return false;
    }
    f.dirty = false;
    // The replacement is a new file with its own inode and time. Without taking the stamp again,
    // the next Load would parse the program's own output.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        Remember(f, st);
    } else {
        f.exists = false;  // re-read next time
        f.size = -1;
    }
    return true;
}

Line NewLine(std::string_view utf8) {
    return Line{ToAnsi(utf8), "\r\n"};
}

// Ends the last line of the file, in whichever section it lies: without this, adding a section
// after an unended "a=1" would give "a=1[New]".
void EnsureEndsWithNewline(ParsedFile& f) {
    for (size_t s = f.sections.size(); s-- > 0;) {
        auto& lines = f.sections[s].lines;
        if (lines.empty()) continue;
        if (lines.back().end.empty()) lines.back().end = "\r\n";
        return;
    }
}

// Works on the parsed copy alone; the caller decides about the disk. Removing what is not there
// leaves dirty as it was, while setting a key marks it even if the value is the same.
void Apply(ParsedFile& f, std::string_view section, const char* key, const char* value) {
    Section* sec = f.Find(section);
    if (!key) {
        if (!sec) return;
        size_t idx = static_cast<size_t>(sec - f.sections.data());
        f.sections.erase(f.sections.begin() + static_cast<long>(idx));
        // Later sections have moved down one place, and a second section of the same name may now
        // be the first.
        f.IndexSections();
        f.dirty = true;
        return;
    }
    std::string_view k = TrimBlanks(key);
    if (!value) {
        if (!sec) return;
        auto it = sec->keys.find(ToLowerAscii(k));
        if (it == sec->keys.end()) return;
        sec->lines.erase(sec->lines.begin() + static_cast<long>(it->second));
        f.IndexKeys(*sec);
        f.dirty = true;
        return;
    }
    if (!sec) {
        EnsureEndsWithNewline(f);
        Section fresh;
        fresh.name = std::string(TrimBlanks(section));
        fresh.lines.push_back(NewLine("[" + fresh.name + "]"));
        f.sections.push_back(std::move(fresh));
        f.index.emplace(ToLowerAscii(f.sections.back().name), f.sections.size() - 1);
        // Taken after push_back, which may have moved the whole vector.
        sec = &f.sections.back();
    }
    auto it = sec->keys.find(ToLowerAscii(k));
    if (it != sec->keys.end()) {
        Line& line = sec->lines[it->second];
        KeyValue kv;
        ParseKeyLine(line.raw, kv);
        // The key keeps the file's spelling but loses the blanks around '=': setting "gain" to 7
        // turns "Gain = 5" into "Gain=7".
        line.raw = ToAnsi(kv.key + "=" + value);
        if (line.end.empty()) line.end = "\r\n";
    } else {
        // After the section's last non-blank line.
        size_t at = sec->lines.size();
        while (at > (sec->hasHeader ? 1u : 0u) && TrimBlanks(sec->lines[at - 1].raw).empty()) --at;
        // With the lines "[A]", "x=1" and a blank one, at falls from 3 to 2 and the new key goes
        // in before the blank. A line without an end gets one first, or the new key would be glued
        // to it.
        if (at > 0 && sec->lines[at - 1].end.empty()) sec->lines[at - 1].end = "\r\n";
        auto line = sec->lines.insert(sec->lines.begin() + static_cast<long>(at),
                                      NewLine(std::string(k) + "=" + value));
        // Only blank lines follow, so no other key moves: index the new one
        // alone rather than the whole section again.
        KeyValue kv;
        if (ParseKeyLine(line->raw, kv)) sec->keys.emplace(ToLowerAscii(kv.key), at);
    }
    f.dirty = true;
}

// A key's value with one pair of enclosing quotes stripped, or def.
std::string LookUp(ParsedFile& f, std::string_view section, std::string_view key,
                   std::string_view def) {
    Section* sec = f.Find(TrimBlanks(section));
    if (!sec) return std::string(def);
    auto it = sec->keys.find(ToLowerAscii(TrimBlanks(key)));
    if (it == sec->keys.end()) return std::string(def);
    KeyValue kv;
    ParseKeyLine(sec->lines[it->second].raw, kv);
    std::string& v = kv.value;
    // A lone quote is both front and back of its value, so the size test leaves it alone. A key
    // with an empty value returns empty, not def.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return LookUp(Load(file), section, key, def);
}

std::string GetProfileStringFromText(std::string_view section, std::string_view key,
                                     std::string_view def, std::string_view text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Texts are the program's own constant data: each is parsed once.
    static std::map<std::pair<const char*, size_t>, std::unique_ptr<ParsedFile>> parsed;
    // Keyed by address and length, not by content, so a text must stay unchanged in its place
    // after the first read.
    auto& slot = parsed[{text.data(), text.size()}];
    if (!slot) {
        slot = std::make_unique<ParsedFile>();
        slot->Parse(std::string(text));
    }
    return LookUp(*slot, section, key, def);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         const std::string& file) {
    // GetPrivateProfileString takes the lock, so it must not be held here. An empty value gives
    // def like a missing key; strtol reads "12 km" as 12 and "abc" as 0.
    std::string v = GetPrivateProfileString(section, key, "", file);
    if (v.empty()) return def;
    return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

bool WritePrivateProfileString(std::string_view section, const char* key, const char* value,
                               const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ParsedFile& f = Load(file);
    Apply(f, TrimBlanks(section), key, value);
    if (f.batchDepth > 0) return !f.writeFailed;
    // Removing something absent needs no write, unless changes from an earlier failed write are
    // still waiting.
    if (!f.dirty) return true;
    return Store(file, f);
}

bool CreateProfileFile(const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_files.find(file);
    ParsedFile* held = it != g_files.end() && it->second && it->second->batchDepth > 0
                           ? it->second.get()
                           : nullptr;
    if (held && held->createdInBatch) return true;
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (close(fd) != 0) return false;
    if (held) held->createdInBatch = true;
    return true;
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ParsedFile& f = Load(file);
    std::vector<std::string> names;
    for (size_t i = 1; i < f.sections.size(); ++i) names.push_back(f.sections[i].name);
    return names;
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ParsedFile& f = Load(file);
    std::vector<std::string> keys;
    Section* sec = f.Find(TrimBlanks(section));
    if (!sec) return keys;
    // Goes through the lines rather than the index, which has no order and holds a repeated key
    // once.
    for (size_t i = sec->hasHeader ? 1 : 0; i < sec->lines.size(); ++i) {
        KeyValue kv;
        if (ParseKeyLine(sec->lines[i].raw, kv)) keys.push_back(kv.key);
    }
    return keys;
}

ProfileBatch::ProfileBatch(std::string file) : file_(std::move(file)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Load runs before the depth goes up, so the outermost batch starts from a fresh look at the
    // disk, while a nested one gets the held copy.
    ParsedFile& f = Load(file_);
    if (f.batchDepth++ == 0) {
        f.writeFailed = false;
        f.createdInBatch = false;
    }
}

bool ProfileBatch::Commit() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A second call, such as the destructor's after an explicit Commit, must not lower the depth
    // again.
    if (!open_) return true;
    open_ = false;
    auto& slot = g_files[file_];
    if (!slot) return false;
    ParsedFile& f = *slot;
    // With two nested batches the inner Commit takes the depth from 2 to 1 and returns; the outer
    // one reaches 0 and writes.
    if (--f.batchDepth > 0) return !f.writeFailed;
    bool ok = !f.writeFailed;
    if (f.dirty) ok = Store(file_, f) && ok;
    return ok;
}

ProfileBatch::~ProfileBatch() {
    // The result is dropped here, so a caller that must know of a failed write calls Commit
    // itself.
    Commit();
}

void FlushProfileCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto it = g_files.begin(); it != g_files.end();) {
        // An open batch still needs its entry for Commit. Other entries go, along with changes a
        // failed write left waiting in them.
        if (it->second && it->second->batchDepth > 0)
            ++it;
        else
            it = g_files.erase(it);
    }
}

}  // namespace platform
