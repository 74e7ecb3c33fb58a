// Loads Zel.exe as a data file and reads its resources.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeltest {

inline constexpr WORD kFrench = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);         // 0x040C
inline constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US); // 0x0409

using Bytes = std::vector<std::uint8_t>;

// The executable named by the environment variable ZEL_EXE, loaded once as an
// image resource file; null (with a test failure saying why) if it cannot be.
HMODULE zel_module();

// The machine the executable is built for, from its PE file header: IMAGE_FILE_MACHINE_I386 or
// IMAGE_FILE_MACHINE_AMD64; 0 (with a test failure saying why) if the header cannot be read.
WORD zel_machine();

// The bytes of one resource in one language, or nothing if it is not there.
std::optional<Bytes> load_resource(LPCWSTR type, WORD number, WORD language = kFrench);

// The languages a resource exists in.
std::vector<WORD> resource_languages(LPCWSTR type, WORD number);

// The numbers of every resource of a type that has numbers (not names).
std::vector<WORD> resource_numbers(LPCWSTR type);

// String n of the string table, read through its block of sixteen; nothing if
// the block is missing or the string's length is zero.
std::optional<std::wstring> load_string(WORD number, WORD language = kFrench);

// A little-endian cursor over resource bytes. Reading past the end returns
// zeros and marks the reader as failed instead of crashing.
class Reader {
public:
    explicit Reader(const Bytes& data, std::size_t pos = 0) : data_(data), pos_(pos) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    // A zero-terminated UTF-16 string (the terminator is read, not returned).
    std::wstring wstr();
    // Skips to the next multiple of four from the start of the resource (or to
    // its end: padding after the last item may be left out).
    void align4();
    void seek(std::size_t pos);

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    bool ok() const { return ok_; }

private:
    const Bytes& data_;
    std::size_t pos_;
    bool ok_ = true;
};

// UTF-8 form of a wide string, for failure messages.
std::string utf8(const std::wstring& text);

// Dialog templates name classes and texts either by ordinal or by string.
struct NameOrOrdinal {
    bool is_ordinal = false;
    WORD ordinal = 0;
    std::wstring name; // empty with is_ordinal false: no name at all
};
NameOrOrdinal read_name_or_ordinal(Reader& r);

} // namespace zeltest
