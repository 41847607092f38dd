#pragma once
// Bounded access to the bytes of a SOR file. The reader never trusts a
// position, length or count from the file: every read is checked against the
// end of the bytes first, and a read that would pass it fails the reader for
// good (later reads give zeros and fail too), so a block parser can read its
// fields in order and ask once at the end whether they were all there.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

// Longest text the reader keeps; the rest up to the NUL is passed over.
constexpr size_t SOR_MAX_TEXT_BYTES = 999;

class SorByteReader {
public:
    SorByteReader(const uint8_t* data, size_t size, size_t pos)
        : data_(data), size_(size), pos_(pos), ok_(pos <= size) {}

    bool Ok() const { return ok_; }
    size_t Pos() const { return pos_; }

    // The next n bytes, or nullptr (and the reader failed) when fewer are left.
    const uint8_t* Take(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    void Skip(size_t n) { Take(n); }

    uint8_t U8() {
        const uint8_t* p = Take(1);
        return p ? p[0] : 0;
    }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16() {
        const uint8_t* p = Take(2);
        return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        const uint8_t* p = Take(4);
        return p ? (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                    uint32_t(p[3]) << 24)
                 : 0;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    // A plain big-endian 32-bit number.
    uint32_t U32BigEndian() {
        const uint8_t* p = Take(4);
        return p ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 |
                    uint32_t(p[3]))
                 : 0;
    }
    // Two big-endian 16-bit halves, the low half first.
    uint32_t U32HalvesLowFirst() {
        const uint8_t* p = Take(4);
        return p ? (uint32_t(p[0]) << 8 | uint32_t(p[1])) | (uint32_t(p[2]) << 8 | uint32_t(p[3]))
                                                                << 16
                 : 0;
    }

    // The raw bytes of a NUL-ended text (without the NUL); the position moves
    // past the NUL. Fails when no NUL comes before the end.
    std::string_view RawText() {
        if (!ok_ || pos_ >= size_) {
            ok_ = false;
            return {};
        }
        const void* nul = std::memchr(data_ + pos_, 0, size_ - pos_);
        if (!nul) {
            ok_ = false;
            return {};
        }
        const size_t len = static_cast<const uint8_t*>(nul) - (data_ + pos_);
        std::string_view s(reinterpret_cast<const char*>(data_ + pos_), len);
        pos_ += len + 1;
        return s;
    }
    // A NUL-ended text in code page 936, at most SOR_MAX_TEXT_BYTES kept; the
    // file's bytes of it, whole, go to bytes when asked.
    std::string Text(std::string* bytes = nullptr) {
        const std::string_view raw = RawText();
        if (bytes) bytes->assign(raw);
        return SorTextOf(raw);
    }
    // Exactly n bytes taken as a text; a NUL among them ends the text. All n
    // bytes go to bytes when asked.
    std::string Chars(size_t n, std::string* bytes = nullptr) {
        const uint8_t* p = Take(n);
        const std::string_view raw =
            p ? std::string_view(reinterpret_cast<const char*>(p), n) : std::string_view();
        if (bytes) bytes->assign(raw);
        return SorCharsOf(raw);
    }

    // The text the reader makes of a NUL-ended text's bytes, and of a fixed
    // field's: what a save compares with to know the text is unchanged.
    static std::string SorTextOf(std::string_view bytes) {
        return platform::FromAnsi(bytes.substr(0, SOR_MAX_TEXT_BYTES));
    }
    static std::string SorCharsOf(std::string_view bytes) {
        return platform::FromAnsi(bytes.substr(0, bytes.find('\0')));
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_;
    bool ok_;
};

// Appends the fields of a SOR file, little-endian.
class SorByteWriter {
public:
    explicit SorByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    size_t Size() const { return out_.size(); }
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        out_.push_back(static_cast<uint8_t>(v));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // Characters of a fixed field, no NUL.
    void Chars(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // A text as a fixed field of exactly n bytes in code page 936: cut, or
    // filled with NULs (a field read with fewer characters ended at a NUL).
    void FixedChars(std::string_view utf8, size_t n) {
        std::string bytes = platform::ToAnsi(utf8);
        bytes.resize(n, '\0');
        Chars(bytes);
    }
    // An ASCII text and its NUL.
    void Id(std::string_view s) {
        Chars(s);
        U8(0);
    }
    // A program text in code page 936 and its NUL. A NUL inside the text would
    // end it early in the file and shift every later field, so the text ends
    // there.
    void Text(std::string_view utf8) {
        std::string bytes = platform::ToAnsi(utf8);
        const size_t nul = bytes.find('\0');
        if (nul != std::string::npos) bytes.resize(nul);
        Chars(bytes);
        U8(0);
    }
    // Bytes of a read file as they were: a NUL-ended text (up to a NUL among
    // them) and its NUL; a fixed field of n bytes, cut or filled with NULs.
    void StoredText(std::string_view bytes) {
        Chars(bytes.substr(0, bytes.find('\0')));
        U8(0);
    }
    void StoredChars(std::string_view bytes, size_t n) {
        bytes = bytes.substr(0, n);
        Chars(bytes);
        Zeros(n - bytes.size());
    }
    // A text of a read file: its bytes as read while text is still what the
    // reader made of them (whatever their code page or length), else text in
    // code page 936. The same for a fixed field of n bytes.
    void TextAsRead(std::string_view text, std::string_view bytes) {
        if (SorByteReader::SorTextOf(bytes) == text)
            StoredText(bytes);
        else
            Text(text);
    }
    void FixedCharsAsRead(std::string_view text, std::string_view bytes, size_t n) {
        if (SorByteReader::SorCharsOf(bytes) == text)
            StoredChars(bytes, n);
        else
            FixedChars(text, n);
    }
    // Overwrites 4 bytes at pos (the Map sizes, known only at the end).
    void PatchU32(size_t pos, uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[pos + i] = static_cast<uint8_t>(v >> (8 * i));
    }

private:
    std::vector<uint8_t>& out_;
};
