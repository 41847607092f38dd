// The file system: folders, file lists, sizes and contents (codes 2010 to
// 2070). Every reply repeats the request's arguments after the echo.
#include <algorithm>

#include "commandtable.h"

namespace otdrsim {
namespace {

// Serves a small file system held in the state. A client can count the folders and ask for their
// paths, then selects one by its path with 2070. That selection is kept in the state, and the file
// count, the name list, the size and the content requests all work on it, so 2070 has to come
// first. Without a selection those requests still answer, with zero counts, no names or a block of
// zeros.
constexpr size_t NAME_ENTRY = 52;
constexpr size_t BLOCK_BYTES = 1024;
constexpr size_t PATH_AT = 4;  // in the 2070 argument: location, index, path

// Returns null when no folder is selected or the index is out of range. The pointer leads into the
// state's own list, so it holds only while that list is unchanged.
const SimFolder* Selected(const InstrumentState& s) {
    const FileSystemState& fs = s.storage.files;
    if (fs.selected < 0 || static_cast<size_t>(fs.selected) >= fs.folders.size()) return nullptr;
    return &fs.folders[static_cast<size_t>(fs.selected)];
}

// A name as the list padded it: the blanks after it are not part of it.
const SimFile* FindFile(const InstrumentState& s, std::string_view name) {
    const SimFolder* folder = Selected(s);
    if (!folder) return nullptr;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // The comparison is exact, upper and lower case included, and the first match wins.
    for (const SimFile& file : folder->files)
        if (file.name == name) return &file;
    return nullptr;
}

// The first characters of a code page 936 name (a lead byte from 0x81 and
// the byte after it are one character), padded with blanks to that many
// characters.
std::string NameEntry(std::string_view name, size_t characters, bool pad) {
    size_t at = 0;
    size_t count = 0;
    while (at < name.size() && count < characters) {
        // The cast is needed because char may be signed, and a lead byte would then compare as
        // negative. A lead byte with nothing after it counts as one character, which keeps the
        // position inside the name.
        const bool lead = static_cast<unsigned char>(name[at]) >= 0x81 && at + 1 < name.size();
        at += lead ? 2 : 1;
        ++count;
    }
    std::string entry(name.substr(0, at));
    // The padding counts characters, not bytes, so an entry of 52 two-byte characters is 104 bytes
    // long. The count never exceeds the limit, so the subtraction cannot wrap.
    if (pad) entry.append(characters - count, ' ');
    return entry;
}

}  // namespace

void RegisterFileCommands(CommandTable& table) {
    table.Add("2050FILE:PATH?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + Field(r.argument, 0, 1) +
                         Hex(static_cast<unsigned>(s.storage.files.folders.size()), 3);
              });
    table.Add("2060FILE:PATHCONTENT?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  int index = HexNumber(Field(r.argument, 1, 3));
                  const auto& folders = s.storage.files.folders;
                  std::string path;
                  // An index that is malformed or past the last folder is still answered, with an
                  // empty path.
                  if (index >= 0 && static_cast<size_t>(index) < folders.size())
                      path = folders[static_cast<size_t>(index)].path;
                  return EchoOf(r.keyword) + r.argument.substr(0, 4) + path;
              });
    table.Add("2070FILE:SENDPATH?", RequestForm::Frame, {},
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  std::string path = r.argument.substr(std::min(PATH_AT, r.argument.size()));
                  // The path ends at the first NUL; without one, find returns npos and the whole
                  // text is kept.
                  path = path.substr(0, path.find('\0'));
                  FileSystemState& fs = s.storage.files;
                  // Cleared first, so an unknown path leaves no folder selected rather than the
                  // earlier one. The reply does not show the difference. If two folders share a
                  // path, the later one is taken.
                  fs.selected = -1;
                  for (size_t i = 0; i < fs.folders.size(); ++i)
                      if (fs.folders[i].path == path) fs.selected = static_cast<int>(i);
                  return EchoOf(r.keyword) + Field(r.argument, 0, 4);
              });
    table.Add("2010FILE:RSUM?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const SimFolder* folder = Selected(s);
                  size_t files = folder ? folder->files.size() : 0;
                  // At least 1, because the page count divides by it. With 10 names to a page, 25
                  // files give (25 + 9) / 10 = 3 pages, and no files give 0.
                  size_t per = static_cast<size_t>(std::max(1, s.storage.files.namesPerPage));
                  return EchoOf(r.keyword) + Field(r.argument, 0, 1) +
                         Hex(static_cast<unsigned>(files), 4) +
                         Hex(static_cast<unsigned>((files + per - 1) / per), 3);
              });
    table.Add("2020FILE:RFLIst?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  std::string reply = EchoOf(r.keyword) + Field(r.argument, 0, 4);
                  const SimFolder* folder = Selected(s);
                  int page = HexNumber(Field(r.argument, 1, 3));
                  if (!folder || page < 0) return reply;
                  size_t per = static_cast<size_t>(std::max(1, s.storage.files.namesPerPage));
                  // Pages count from 0: with 10 names each, page 1 starts at file 10. For a page
                  // past the end, first is not below end and the loop adds nothing.
                  size_t first = static_cast<size_t>(page) * per;
                  size_t end = std::min(folder->files.size(), first + per);
                  // Entries of 52 characters; every one but the last is padded
                  // with blanks.
                  for (size_t i = first; i < end; ++i)
                      reply += NameEntry(folder->files[i].name, NAME_ENTRY, i + 1 < end);
                  return reply;
              });
    table.Add("2030FILE:RFILesize?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // The first character is not part of the name. The reply below repeats the
                  // argument as sent, trailing blanks included.
                  const std::string name =
                      r.argument.substr(std::min<size_t>(1, r.argument.size()));
                  const SimFile* file = FindFile(s, name);
                  size_t size = file ? file->content.size() : 0;
                  // An unknown file is reported with size 0 and 0 blocks. The block count rounds
                  // up, so 2500 bytes make 3.
                  return EchoOf(r.keyword) + r.argument + Hex(static_cast<unsigned>(size), 6) +
                         Hex(static_cast<unsigned>((size + BLOCK_BYTES - 1) / BLOCK_BYTES), 3);
              });
    table.Add("2040FILE:RFILecontent?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string& a = r.argument;
                  if (a.size() < 4) return EchoOf(r.keyword) + a;
                  const std::string_view argument(a);
                  // The argument is one character, the name, then three hexadecimal digits for the
                  // block. The name has no fixed length, so the number is taken from the end and
                  // the name is what remains, four characters fewer than the whole.
                  int block = HexNumber(argument.substr(a.size() - 3));
                  const SimFile* file = FindFile(s, argument.substr(1, a.size() - 4));
                  // Built in place: a download asks for one block per kilobyte.
                  std::string reply;
                  reply.reserve(r.keyword.size() + a.size() + BLOCK_BYTES);
                  reply += EchoOf(r.keyword);
                  reply += a;
                  const size_t dataAt = reply.size();
                  // The start is checked first because append throws when it lies past the end of
                  // the content. For a file of 2500 bytes, block 2 starts at 2048 and copies 452
                  // bytes; the resize below adds 572 zeros. An unknown file gives 1024 zeros.
                  if (file && block >= 0 &&
                      static_cast<size_t>(block) * BLOCK_BYTES < file->content.size())
                      reply.append(file->content, static_cast<size_t>(block) * BLOCK_BYTES,
                                   BLOCK_BYTES);
                  // A whole block always: zeros after the end of the file.
                  reply.resize(dataAt + BLOCK_BYTES, '\0');
                  return reply;
              });
}

}  // namespace otdrsim
