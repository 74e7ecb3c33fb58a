/*
 * Opens the executable named by ZEL_EXE as data and hands its resources to the tests as copied
 * bytes, which a bounds-checked reader then decodes. One module handle, opened on first use,
 * serves all resource lookups, while the machine type is read from the file through a handle of
 * its own. A missing resource gives an empty result; an executable that cannot be opened also
 * records a test failure. Bytes past the end read as zero and set a lasting flag, so callers may
 * decode first and check ok() afterwards.
 */
#include "resource_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zeltest {
namespace {

BOOL CALLBACK add_language(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

BOOL CALLBACK add_number(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    // For a numbered resource the pointer itself is the number; named resources are skipped.
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<WORD>*>(param)->push_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

std::wstring exe_path() {
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD n = GetEnvironmentVariableW(L"ZEL_EXE", buffer, static_cast<DWORD>(std::size(buffer)));
    // 0 means unset or empty; when the buffer is too small, the call returns the size it needs.
    if (n == 0 || n >= std::size(buffer))
        return {};
    std::wstring path(buffer, n);
    // Under Wine the build passes a Unix path; the Z: drive maps the Unix root.
    if (!path.empty() && path[0] == L'/')
        path = L"Z:" + path;
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

} // namespace

HMODULE zel_module() {
    static HMODULE module = [] {
        std::wstring path = exe_path();
        if (path.empty())
            return HMODULE{};
        // Loaded as data, none of its code runs, so the executable may be of another architecture
        // than the tests.
        return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }();
    // Static like the handle, so later calls still report the first attempt's error.
    static DWORD error = GetLastError();
    if (!module) {
        ADD_FAILURE() << "cannot load the executable named by ZEL_EXE (\"" << utf8(exe_path()) << "\"), error "
                      << error;
    }
    return module;
}

WORD zel_machine() {
    HANDLE file = CreateFileW(exe_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open the executable named by ZEL_EXE, error " << GetLastError();
        return 0;
    }
    auto read_at = [file](LONG offset, void* into, DWORD size) {
        DWORD read = 0;
        // ReadFile also succeeds at the end of a file with fewer bytes, hence the comparison of
        // sizes.
        return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               ReadFile(file, into, size, &read, nullptr) && read == size;
    };
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    // The order matters: e_lfanew is used only once the DOS signature has matched.
    bool read = read_at(0, &dos, sizeof dos) && dos.e_magic == IMAGE_DOS_SIGNATURE &&
                read_at(dos.e_lfanew, &signature, sizeof signature) && signature == IMAGE_NT_SIGNATURE &&
                read_at(dos.e_lfanew + static_cast<LONG>(sizeof signature), &header, sizeof header);
    CloseHandle(file);
    if (!read)
        ADD_FAILURE() << "the executable named by ZEL_EXE has no readable PE header";
    return read ? header.Machine : 0;
}

std::optional<Bytes> load_resource(LPCWSTR type, WORD number, WORD language) {
    HMODULE module = zel_module();
    if (!module)
        return std::nullopt;
    HRSRC info = FindResourceExW(module, type, MAKEINTRESOURCEW(number), language);
    if (!info)
        return std::nullopt;
    HGLOBAL handle = LoadResource(module, info);
    DWORD size = SizeofResource(module, info);
    auto* data = static_cast<const std::uint8_t*>(LockResource(handle));
    if (!data)
        return std::nullopt;
    return Bytes(data, data + size);
}

std::vector<WORD> resource_languages(LPCWSTR type, WORD number) {
    std::vector<WORD> languages;
    HMODULE module = zel_module();
    if (!module)
        return languages;
    EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(number), add_language,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

std::vector<WORD> resource_numbers(LPCWSTR type) {
    std::vector<WORD> numbers;
    HMODULE module = zel_module();
    if (!module)
        return numbers;
    EnumResourceNamesW(module, type, add_number, reinterpret_cast<LONG_PTR>(&numbers));
    return numbers;
}

std::optional<std::wstring> load_string(WORD number, WORD language) {
    // String 57601 is in block 3601, slot 1.
    auto block = load_resource(RT_STRING, static_cast<WORD>(number / 16 + 1), language);
    if (!block)
        return std::nullopt;
    Reader r(*block);
    // The slots have no offsets, just a length before each text, so those ahead must be read to
    // reach the wanted one.
    for (int i = 0; i < 16; ++i) {
        WORD length = r.u16();
        std::wstring text;
        for (WORD k = 0; k < length; ++k)
            text += static_cast<wchar_t>(r.u16());
        if (!r.ok())
            return std::nullopt;
        if (i == number % 16) {
            // A slot of length 0 marks a number without a string.
            if (length == 0)
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

std::string utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), n, nullptr, nullptr);
    return result;
}

// The wider reads all end up here, so this is their one bounds check.
std::uint8_t Reader::u8() {
    if (pos_ + 1 > data_.size()) {
        ok_ = false;
        return 0;
    }
    return data_[pos_++];
}

std::uint16_t Reader::u16() {
    // Separate statements fix the order of the two reads, low byte first.
    std::uint16_t lo = u8();
    std::uint16_t hi = u8();
    return static_cast<std::uint16_t>(lo | hi << 8);
}

std::uint32_t Reader::u32() {
    std::uint32_t lo = u16();
    std::uint32_t hi = u16();
    return lo | hi << 16;
}

std::wstring Reader::wstr() {
    std::wstring text;
    while (ok()) {
        wchar_t c = static_cast<wchar_t>(u16());
        if (c == 0 || !ok())
            break;
        text += c;
    }
    return text;
}

// At offset 30 of 30 bytes the position stays 30 instead of going to 32; the max keeps it from
// moving back after a seek past the end.
void Reader::align4() {
    // Padding after the last item of a resource may be left out.
    pos_ = std::min((pos_ + 3) & ~std::size_t{3}, std::max(pos_, data_.size()));
}

void Reader::seek(std::size_t pos) {
    pos_ = pos;
    if (pos_ > data_.size())
        ok_ = false;
}

NameOrOrdinal read_name_or_ordinal(Reader& r) {
    NameOrOrdinal result;
    std::size_t start = r.pos();
    WORD first = r.u16();
    if (first == 0xFFFF) {
        result.is_ordinal = true;
        result.ordinal = r.u16();
    } else if (first != 0) {
        // The word was already the name's first character, so the reader steps back to include it.
        r.seek(start);
        result.name = r.wstr();
    }
    return result;
}

} // namespace zeltest
