// The recent-file list written at exit by a process that is ended on the way: before each of the
// registry changes the write makes, in turn, the process "ends" (the call throws, and nothing of
// the write runs after it). What the registry then holds is what the next start reads.
//
// Accepted at every step: at least as many entries as the shorter of the old and the new list,
// each of them a name of one or the other. Never an empty list, never a name from elsewhere.
#include "failpoints.h"
#include "zel_imports.h"

#include "framework.h"
#include "support/zel_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace zeltest;

namespace {

constexpr int kSize = 4;
const std::wstring kSection = L"Recent File List";

struct ProcessEnded {};

// The stand-in's way to fail for one function: the process ends before the call is made.
template <failpoints::Name FunctionName, class Function> struct EndsHere;
template <failpoints::Name FunctionName, class Result, class... Args>
struct EndsHere<FunctionName, Result(WINAPI*)(Args...)> {
    using Stand = failpoints::StandIn<FunctionName, Result(WINAPI*)(Args...)>;
    static Result WINAPI Call(Args...) { throw ProcessEnded{}; }
    explicit EndsHere() { Stand::failWith = &Call; }
    ~EndsHere() { Stand::failWith = nullptr; }
    EndsHere(const EndsHere&) = delete;
    EndsHere& operator=(const EndsHere&) = delete;
};

// The registry calls that change something.
bool Changes(const std::string& function) {
    return function == "RegSetValueExW" || function == "RegDeleteValueW" || function == "RegDeleteTreeW" ||
           function == "RegDeleteKeyW";
}

std::wstring Entry(int i) { return L"File" + std::to_wstring(i); }

void WriteStored(const std::vector<std::wstring>& names) {
    RegDeleteTreeW(HKEY_CURRENT_USER, (kAppKey + L"\\" + kSection).c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kAppKey + L"\\" + kSection).c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (std::size_t i = 0; i < names.size(); ++i)
        RegSetValueExW(key, Entry(static_cast<int>(i) + 1).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(names[i].c_str()),
                       static_cast<DWORD>((names[i].size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::vector<std::wstring> Stored() {
    std::vector<std::wstring> names;
    for (int i = 1; i <= kSize; ++i) {
        wchar_t value[1024] = L"";
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, (kAppKey + L"\\" + kSection).c_str(), Entry(i).c_str(), RRF_RT_REG_SZ,
                         nullptr, value, &size) == ERROR_SUCCESS)
            names.push_back(value);
    }
    return names;
}

std::string Narrow(const std::vector<std::wstring>& names) {
    std::string text;
    for (const std::wstring& name : names) {
        text += ' ';
        for (wchar_t c : name)
            text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text.empty() ? " (none)" : text;
}

} // namespace

TEST(RecentListWrite, AProcessEndedAtAnyStepOfTheWriteLeavesAListInTheRegistry) {
    struct Case {
        const char* name;
        std::vector<std::wstring> old;
        std::function<void(CRecentFileList&)> change;
    };
    const std::wstring a = L"C:\\a.zel", b = L"C:\\b.zel", c = L"C:\\c.zel", d = L"C:\\d.zel", e = L"C:\\e.zel";
    const Case cases[] = {
        {"a new file opened over a full list", {a, b, c, d}, [&](CRecentFileList& l) { l.Add(e.c_str()); }},
        {"the third file opened again", {a, b, c, d}, [&](CRecentFileList& l) { l.Add(c.c_str()); }},
        {"two files that could not be read taken out",
         {a, b, c, d},
         [](CRecentFileList& l) {
             l.Remove(3);
             l.Remove(1);
         }},
        {"a file added to a short list", {a}, [&](CRecentFileList& l) { l.Add(b.c_str()); }},
    };
    failpoints::FailPoints points(failpoints::ZelImports());
    EndsHere<"RegSetValueExW", decltype(&::RegSetValueExW)> set;
    EndsHere<"RegDeleteValueW", decltype(&::RegDeleteValueW)> deleteValue;
    EndsHere<"RegDeleteTreeW", decltype(&::RegDeleteTreeW)> deleteTree;
    EndsHere<"RegDeleteKeyW", decltype(&::RegDeleteKeyW)> deleteKey;
    CRegistryProfile profile;
    profile.SetKeys(kCompanyKey.substr(std::wstring(L"Software\\").size()), L"Zel");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStored(c.old);
        CRecentFileList list(ID_FILE_MRU_FILE1, kSection.c_str(), L"File%1", kSize);
        list.ReadList(profile);
        c.change(list);
        std::vector<std::wstring> wanted;
        for (int i = 0; i < list.GetSize() && !list[i].empty(); ++i)
            wanted.push_back(list[i]);
        // A counting run: the whole write, nothing ending it.
        points.Begin(0);
        list.WriteList(profile);
        std::vector<failpoints::Call> calls = points.End();
        ASSERT_EQ(Stored(), wanted);

        int changes = 0;
        for (std::size_t n = 1; n <= calls.size(); ++n) {
            if (!Changes(calls[n - 1].function))
                continue;
            ++changes;
            WriteStored(c.old);
            points.Begin(static_cast<int>(n));
            bool ended = false;
            try {
                list.WriteList(profile);
            } catch (const ProcessEnded&) {
                ended = true;
            }
            points.End();
            ASSERT_TRUE(ended) << "call " << n;
            std::vector<std::wstring> left = Stored();
            SCOPED_TRACE("ended before call " + std::to_string(n) + " (" + calls[n - 1].function +
                         "), left:" + Narrow(left));
            EXPECT_GE(left.size(), std::min(c.old.size(), wanted.size()));
            for (const std::wstring& name : left)
                EXPECT_TRUE(std::count(c.old.begin(), c.old.end(), name) ||
                            std::count(wanted.begin(), wanted.end(), name))
                    << std::string(name.begin(), name.end());
        }
        EXPECT_GT(changes, 0);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kAppKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kAppKey.c_str());
}
