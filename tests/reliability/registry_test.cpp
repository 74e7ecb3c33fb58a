// Damaged settings: values of the wrong type, size or shape in the program's key, read by a
// plain start. The program must start as usual, show nothing, and write back at exit only the
// recent files it could take, each once.
#include <gtest/gtest.h>

#include "reliability.h"
#include "saved_value.h"

#include <iostream>

using namespace zeltest;

namespace {
const std::wstring kZel = kAppKey;
const std::wstring kRecent = kZel + L"\\Recent File List";
const std::wstring kSettings = kZel + L"\\Settings";

// A value as the registry keeps it.
struct RawValue {
    // The bytes go to the registry by their own count, so a case can leave out the closing zero or
    // give an odd size. An empty name stands for the key's default value.
    std::wstring key, name;
    DWORD type;
    std::string bytes;
};

// The text's UTF-16 bytes as a string value holds them. Without the closing zero character, "abc"
// gives 6 bytes instead of 8.
std::string wide(const std::wstring& text, bool terminated = true) {
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    if (terminated)
        bytes.append(sizeof(wchar_t), '\0');
    return bytes;
}
// The low byte comes first, so two of these joined make a 64-bit number with its low half in
// front: dword(1) + dword(2) is 0x0000000200000001.
std::string dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

RawValue recent(int number, DWORD type, std::string bytes) {
    return {kRecent, L"File" + std::to_wstring(number), type, std::move(bytes)};
}
RawValue recent(int number, const std::wstring& path) { return recent(number, REG_SZ, wide(path)); }

// The recent files the program wrote back, in order of their numbers; "(File7)" marks a value
// beyond the four it keeps.
std::vector<std::wstring> recentWrittenBack() {
    std::vector<std::wstring> names;
    // The search goes on past a missing number, so a gap cannot hide later entries. The result
    // keeps the order but not the numbers: a lone File3 gives the same list as a lone File1.
    for (int number = 1; number <= 99; ++number) {
        std::wstring name = L"File" + std::to_wstring(number);
        // A value that exists but does not read as a string still enters the list, under a mark,
        // so the comparison fails instead of taking it for absent.
        if (std::optional<std::wstring> value = reg::readString(kRecent, name))
            names.push_back(number <= 4 ? *value : L"(" + name + L")");
        else if (reg::valueExists(kRecent, name))
            names.push_back(L"(" + name + L" of another type)");
    }
    return names;
}

struct Case {
    const char* damage;
    std::vector<RawValue> values;
    // Compared whole and in order. An empty list means that no value from File1 to File99 may be
    // left.
    std::vector<std::wstring> writtenBack; // the recent files at exit
    bool machinePolicy = false;            // NoRecentDocsHistory set for the machine
};

std::vector<Case> cases() {
    const std::wstring a = L"C:\\zel-tests\\a.zel", b = L"C:\\zel-tests\\b.zel";
    // The longest path has 3 + 32760 = 32763 characters, just under the 32767 Windows allows, and
    // must survive; the huge one is well past that and must be dropped.
    const std::wstring huge(100000, L'x'), longest = L"C:\\" + std::wstring(32760, L'y');
    std::vector<RawValue> beyond;
    // These 95 values must be gone at exit and not merely ignored, since recentWrittenBack() would
    // list each one left as "(FileN)".
    for (int number = 5; number <= 99; ++number)
        beyond.push_back(recent(number, L"C:\\loin\\" + std::to_wstring(number) + L".zel"));
    // The 2000 neighbours share the key with File1 but not its naming, so they must not keep it
    // from being found. Whether they remain is not checked.
    std::vector<RawValue> many = {recent(1, a)};
    for (int i = 0; i < 2000; ++i)
        many.push_back({kRecent, L"Autre" + std::to_wstring(i), REG_SZ, wide(L"C:\\autre.zel")});
    // Sizes are part of the damage: the odd string is the three bytes 43 00 3A, one whole
    // character and half of another, and must come back as "C". Text with a zero inside must end
    // at that zero, so the second path is lost.
    return {
        {"a number", {recent(1, REG_DWORD, dword(5)), recent(2, a)}, {a}},
        {"bytes", {recent(1, REG_BINARY, wide(a))}, {}},
        {"a list of strings", {recent(1, REG_MULTI_SZ, wide(a) + wide(b) + wide(L""))}, {}},
        {"a 64-bit number", {recent(1, REG_QWORD, dword(1) + dword(2))}, {}},
        {"no data of no type", {recent(1, REG_NONE, "")}, {}},
        {"a link", {recent(1, REG_LINK, wide(a, false))}, {}},
        {"a string to expand", {recent(1, REG_EXPAND_SZ, wide(L"%TEMP%\\a.zel"))}, {L"%TEMP%\\a.zel"}},
        {"an empty string", {recent(1, L""), recent(2, a)}, {a}},
        {"a string of no bytes", {recent(1, REG_SZ, "")}, {}},
        {"100,000 characters", {recent(1, huge)}, {}},
        {"the longest path there is", {recent(1, longest)}, {longest}},
        {"no final zero", {recent(1, REG_SZ, wide(a, false))}, {a}},
        {"an odd number of bytes", {recent(1, REG_SZ, std::string("C\0:", 3))}, {L"C"}},
        {"a zero inside", {recent(1, REG_SZ, wide(a) + wide(b))}, {a}},
        {"entries 5 to 99", beyond, {}},
        {"a gap before the first", {recent(3, a), recent(4, b)}, {a, b}},
        {"one file three times", {recent(1, a), recent(2, a), recent(3, L"c:\\ZEL-TESTS\\A.ZEL")}, {a}},
        {"one file spelled twice",
         {recent(1, a), recent(2, L"C:\\zel-tests\\.\\sous\\..\\a.zel"), recent(3, b)},
         {a, b}},
        {"a relative name", {recent(1, L"a.zel")}, {L"a.zel"}},
        {"a device", {recent(1, L"\\\\.\\PIPE\\x"), recent(2, L"CON")}, {L"\\\\.\\PIPE\\x", L"CON"}},
        {"control characters", {recent(1, L"C:\\a\x01\x1F.zel")}, {L"C:\\a\x01\x1F.zel"}},
        {"a lone surrogate", {recent(1, L"C:\\\xD800.zel")}, {L"C:\\\xD800.zel"}},
        {"a path past MAX_PATH", {recent(1, L"C:\\" + std::wstring(300, L'p'))}, {L"C:\\" + std::wstring(300, L'p')}},
        {"2,000 other values beside", many, {a}},
        {"the section as a value", {{kZel, L"Recent File List", REG_SZ, wide(a)}, recent(1, b)}, {b}},
        {"a huge default value", {{kZel, L"", REG_BINARY, std::string(1 << 20, '\x5A')}, recent(1, a)}, {a}},
        {"preview pages as text", {{kSettings, L"PreviewPages", REG_SZ, wide(L"2")}}, {}},
        {"preview pages out of range", {{kSettings, L"PreviewPages", REG_DWORD, dword(0xFFFFFFFF)}}, {}},
        {"preview pages of 3 bytes", {{kSettings, L"PreviewPages", REG_BINARY, "\x02\x00\x00"}}, {}},
        {"preview pages as a 64-bit number", {{kSettings, L"PreviewPages", REG_QWORD, dword(2) + dword(0)}}, {}},
        // The list is neither read nor written back: the values stay as they were.
        {"the machine's policy against recent files",
         {recent(1, a), recent(2, L"c:\\ZEL-TESTS\\A.ZEL")},
         {a, L"c:\\ZEL-TESTS\\A.ZEL"},
         true},
    };
}

bool write(const RawValue& value) {
    // RegSetKeyValueW makes the key when it is missing, which the first value of a case needs
    // after the tree was deleted.
    return RegSetKeyValueW(HKEY_CURRENT_USER, value.key.c_str(), value.name.c_str(), value.type, value.bytes.data(),
                           static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS;
}
} // namespace

// A case that fails is reported and the next one still runs; a setup step that fails ends the
// whole test, because the later results would mean nothing.
TEST(Reliability, DamagedRegistryValues) {
    // Declared first, so it is destroyed last: its values exist before a witness records them and
    // outlive the runs.
    Bystanders bystanders;
    SavedValue machinePolicy(HKEY_LOCAL_MACHINE, kExplorerPolicies, L"NoRecentDocsHistory");
    SavedValue userPolicy(HKEY_CURRENT_USER, kExplorerPolicies, L"NoRecentDocsHistory");
    userPolicy.setDword(std::nullopt);
    Tally tally("damaged registry values");
    for (const Case& c : cases()) {
        // The policy is written just for a case that asks for it. A skipped case is not tallied
        // either.
        if (c.machinePolicy && !machinePolicy.setDword(1)) {
            std::cout << "skipped \"" << c.damage << "\": the machine's policies cannot be written here" << std::endl;
            continue;
        }
        // What the previous run wrote back must not count for this one.
        ASSERT_TRUE(reg::deleteTree());
        for (const RawValue& value : c.values)
            ASSERT_TRUE(write(value)) << c.damage;
        // Recorded before the process starts, so that a change made during startup is seen too.
        Witness witness;
        bystanders.watch(witness);
        ZelProcess zel;
        const ZelRun run = driveToEnd(zel);
        // Taken back as soon as the run is over, so the next case does not start under the policy.
        machinePolicy.setDword(std::nullopt);

        std::wstring wrong;
        // A run that died before showing its window has no title and lands here too, but judge()
        // puts a crash or a hang before this finding.
        if (!run.boxes.empty() || run.titles != std::vector<std::wstring>{L"Untitled - Zel"})
            wrong = L"not a plain start";
        else if (recentWrittenBack() != c.writtenBack)
            wrong = L"recent files written back otherwise";
        const std::vector<std::wstring> lost = witness.changes();
        const Outcome outcome = judge(run, lost, wrong);
        tally.add(outcome);
        if (outcome != Outcome::fine) {
            std::string found;
            for (const std::wstring& name : recentWrittenBack())
                found += " [" + escaped(name) + "]";
            ADD_FAILURE() << c.damage << ": " << outcomeName(outcome) << ": " << report(run, lost, wrong)
                          << "; written back:" << found;
        }
    }
    // Leaves nothing of the last case for the tests that follow.
    reg::deleteTree();
    std::cout << tally.line() << std::endl;
}
