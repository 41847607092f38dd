#pragma once
// The simulated instrument's command set: one handler per request keyword,
// registered family by family (one source file per family). A handler reads
// the request, changes the instrument's state and returns the reply bytes, or
// nothing when the instrument does not answer.
//
// Handlers take no argument on trust: a request the instrument cannot take
// (a number that is not hexadecimal or does not fit, a field cut short, a
// packet beyond the instrument's table) changes nothing and is left
// unanswered, as an unknown command is; the program then sees its time-out.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "instrumentstate.h"

namespace otdrsim {

// How a command's request comes over a stream: a text (ending in NUL, CR and
// LF), a 5,000-byte frame followed by CR and LF, or either (told apart by the
// frame's layout, FrameLayout).
enum class RequestForm { Text, Frame, Either };

constexpr size_t FRAME_BYTES = 5000;
constexpr size_t FRAME_WIRE_BYTES = FRAME_BYTES + 2;

struct Request {
    std::string bytes;     // exactly as received, with its NUL CR LF or CR LF
    std::string keyword;   // up to and including the first '?'
    std::string argument;  // text: after the keyword up to the NUL; frame: the
                           // rest of the 5,000 bytes after the keyword
    bool frame = false;
};

// The layout of a frame that may also come as a text: after its keyword, so
// many characters of fields (no NUL among them), then so many bytes of data
// (any bytes), then NUL bytes up to the frame's 5,000.
struct FrameLayout {
    size_t text = 0;
    size_t data = 0;
};

// What a handler returns for a request it does not answer.
inline constexpr std::nullopt_t NO_ANSWER = std::nullopt;

using Handler = std::function<std::optional<std::string>(const Request&, InstrumentState&)>;

struct CommandSpec {
    RequestForm form = RequestForm::Text;
    // For RequestForm::Either: the layout of the frame form.
    FrameLayout frame;
    Handler handler;
};

class CommandTable {
public:
    void Add(const std::string& keyword, Handler handler) {
        Add(keyword, RequestForm::Text, {}, std::move(handler));
    }
    void Add(const std::string& keyword, RequestForm form, FrameLayout frame, Handler handler) {
        specs_[keyword] = CommandSpec{form, frame, std::move(handler)};
    }
    const CommandSpec* Find(std::string_view keyword) const {
        auto it = specs_.find(keyword);
        return it == specs_.end() ? nullptr : &it->second;
    }

private:
    // Found by a view of the request, without copying its keyword.
    struct KeywordHash {
        using is_transparent = void;
        size_t operator()(std::string_view keyword) const {
            return std::hash<std::string_view>{}(keyword);
        }
    };
    std::unordered_map<std::string, CommandSpec, KeywordHash, std::equal_to<>> specs_;
};

// Every family's commands.
CommandTable BuildCommandTable();

// One registration function per command family.
void RegisterDeviceCommands(CommandTable& table);
void RegisterSamplingCommands(CommandTable& table);
void RegisterScreenCommands(CommandTable& table);
void RegisterFileCommands(CommandTable& table);
void RegisterRespondCommands(CommandTable& table);
void RegisterSpliceCommands(CommandTable& table);
void RegisterZeroCommands(CommandTable& table);
void RegisterDistanceCommands(CommandTable& table);
void RegisterColorCommands(CommandTable& table);
void RegisterTerminalCommands(CommandTable& table);

// Reply helpers shared by the families.
// The echo of a keyword: its final '?' as '.'.
std::string EchoOf(std::string_view keyword);
// value as lower-case hexadecimal, zero-padded to width.
std::string Hex(unsigned value, int width);
// The four little-endian bytes of a single-precision value.
std::string FloatBytes(float value);
// The value of four little-endian bytes at offset of bytes (0 where missing).
float FloatAt(std::string_view bytes, size_t offset);
// The value of hexadecimal digits (either case); -1 for an empty text, any
// other character, or a value above INT_MAX.
int HexNumber(std::string_view text);
// The field at pos of text, shorter or empty where text ends.
std::string Field(std::string_view text, size_t pos, size_t width);

}  // namespace otdrsim
