// A long session: 10,000 commands sent to one Zel (bars hidden and shown, saves, new documents
// and reopening from the recent list, print previews, the About box and a message box now and
// then). Its windows, kernel handles and private memory are counted after a warm-up and again
// at the end; they must come back to where they were, within a small margin for memory.
//   ZEL_RELIABILITY_SOAK_COMMANDS=N  how many commands (10,000 by default)
#include <gtest/gtest.h>

#include "process_counts.h"
#include "reliability.h"

#include <psapi.h>

#include <iostream>

using namespace zeltest;

namespace {
constexpr WORD kFileNew = 0xE100, kFileSave = 0xE103, kPrintPreview = 0xE109, kRecent1 = 0xE110, kEditUndo = 0xE12B,
               kEditCut = 0xE123, kEditCopy = 0xE122, kEditPaste = 0xE125, kNextPane = 0xE150, kAbout = 0xE140,
               kToolbar = 0xE800, kStatusBar = 0xE801, kPreviewClose = 0xE300, kOption1 = 32772;
constexpr unsigned long long kDefaultCommands = 10000;
// Growth of private memory taken as no leak: a heap that settles at a slightly higher level.
constexpr SIZE_T kMemorySlackKiB = 1024;

struct Counts {
    std::map<std::wstring, long> windows; // by class
    long handles = -1;
    SIZE_T privateKiB = 0;
    long windowCount() const {
        long count = 0;
        for (const auto& [name, n] : windows)
            count += n;
        return count;
    }
};

Counts countsOf(const ZelProcess& zel) {
    Counts counts{windowClassesOf(zel.pid()), countHandles(zel.pid()), 0};
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(zel.handle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        counts.privateKiB = (memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage) / 1024;
    return counts;
}

// One command as a user gives it: sent, and answered by the time the send returns; or, for
// those that open a modal box, posted and the box closed with OK.
class Commander {
public:
    explicit Commander(ZelProcess& zel) : m_zel(zel) {}

    bool give(unsigned long long n) {
        // A cycle of 20 ordinary commands that ends where it began; the rarer ones take the
        // place of a save, never of a command the cycle needs to come back.
        static const WORD cycle[] = {kToolbar,  kToolbar, kStatusBar, kStatusBar, kFileSave,  kEditUndo, kEditCut,
                                     kEditCopy, kFileNew, kRecent1,   kFileSave,  kEditPaste, kNextPane, kToolbar,
                                     kToolbar,  kFileNew, kRecent1,   kStatusBar, kStatusBar, kFileSave};
        if (n % 500 == 499)
            return modal(kAbout);
        if (n % 500 == 244)
            return modal(kOption1);
        if (n % 100 == 50)
            return send(kPrintPreview) && send(kPreviewClose);
        return send(cycle[n % std::size(cycle)]);
    }
    const std::wstring& failure() const { return m_failure; }

private:
    bool send(WORD id) {
        DWORD_PTR ignored = 0;
        if (SendMessageTimeoutW(m_zel.mainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_ABORTIFHUNG, 10000,
                                &ignored))
            return true;
        m_failure = L"command " + std::to_wstring(id) + L" was not answered within 10 s";
        return false;
    }
    bool modal(WORD id) {
        m_zel.postCommand(id);
        HWND box = m_zel.waitDialog(L"", 10s);
        if (!box) {
            m_failure = L"command " + std::to_wstring(id) + L" showed no box";
            return false;
        }
        pressButton(box, IDOK);
        // Gone, not merely hidden: the box is destroyed after its owner is enabled again.
        if (!waitUntil([&] { return !IsWindow(box); }, 10s)) {
            m_failure = L"the box of command " + std::to_wstring(id) + L" did not close";
            return false;
        }
        return true;
    }

    ZelProcess& m_zel;
    std::wstring m_failure;
};
// "Button 3 -> 1, tooltips_class32 0 -> 2": the classes whose counts differ.
std::wstring windowChanges(const Counts& before, const Counts& after) {
    std::map<std::wstring, std::pair<long, long>> both;
    for (const auto& [name, n] : before.windows)
        both[name].first = n;
    for (const auto& [name, n] : after.windows)
        both[name].second = n;
    std::wstring changes;
    for (const auto& [name, counts] : both)
        if (counts.first != counts.second)
            changes += (changes.empty() ? L"" : L", ") + name + L" " + std::to_wstring(counts.first) + L" -> " +
                       std::to_wstring(counts.second);
    return changes;
}
} // namespace

TEST(Reliability, Soak) {
    const unsigned long long commands = environmentNumber("ZEL_RELIABILITY_SOAK_COMMANDS").value_or(kDefaultCommands);
    TempDir dir;
    const std::wstring document = dir.file(L"longue séance.zel");
    ASSERT_TRUE(writeFileBytes(document, ""));
    ASSERT_TRUE(reg::deleteTree());
    Bystanders bystanders;
    Witness witness;
    bystanders.watch(witness);
    witness.watchFolder(dir.path());

    ZelProcess zel(L"\"" + document + L"\"");
    ZelRun run = driveToEnd(zel, WhenIdle::leaveOpen);
    ASSERT_EQ(run.titles, std::vector<std::wstring>{L"longue séance.zel - Zel"}) << run.describe();
    Commander commander(zel);
    // A warm-up first: caches and pools the session fills once are not leaks.
    bool answered = true;
    for (unsigned long long n = 0; n < 1000 && answered; ++n)
        answered = commander.give(n);
    const Counts before = countsOf(zel);
    unsigned long long given = 0;
    for (; given < commands && answered; ++given)
        answered = commander.give(given);
    const Counts after = countsOf(zel);

    std::wstring wrong;
    if (after.windows != before.windows)
        wrong = L"windows went from " + std::to_wstring(before.windowCount()) + L" to " +
                std::to_wstring(after.windowCount()) + L" (" + windowChanges(before, after) + L")";
    else if (after.handles > before.handles)
        wrong =
            L"kernel handles went from " + std::to_wstring(before.handles) + L" to " + std::to_wstring(after.handles);
    else if (after.privateKiB > before.privateKiB + kMemorySlackKiB)
        wrong = L"private memory went from " + std::to_wstring(before.privateKiB) + L" KiB to " +
                std::to_wstring(after.privateKiB) + L" KiB";
    if (!answered) {
        run.hung = true;
        run.hangReason = commander.failure();
        zel.kill();
    } else {
        ZelRun end = driveToEnd(zel);
        run.hung = end.hung;
        run.hangReason = end.hangReason;
        run.exitCode = end.exitCode;
    }
    const std::vector<std::wstring> lost = witness.changes();
    const Outcome outcome = judge(run, lost, wrong);
    Tally tally("soak");
    tally.add(outcome);
    EXPECT_EQ(outcome, Outcome::fine) << outcomeName(outcome) << " after " << given
                                      << " commands: " << report(run, lost, wrong);
    std::cout << tally.line() << "; " << given << " commands; windows " << before.windowCount() << " -> "
              << after.windowCount() << ", kernel handles " << before.handles << " -> " << after.handles
              << ", private memory " << before.privateKiB << " KiB -> " << after.privateKiB << " KiB" << std::endl;
}
