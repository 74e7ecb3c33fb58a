// The reliability suite's common ground. Every case drives Zel.exe from outside (tests/e2e's
// driver) as a hostile user or a damaged machine would, and ends in one outcome:
//   fine     everything as it should be
//   crashed  the process died by itself with a code other than 0
//   hung     it stopped answering, or did not end in time, and was killed
//   lost     a file changed that the case did not mean to change (byte for byte, attributes,
//            a file appearing or going), or a registry value outside the program's key changed
//   wrong    it ended well and lost nothing, but did or said something other than it should
// Each family prints its tally on one line ("reliability: ..."), the figures the docs quote.
#pragma once

#include <windows.h>

#include "driver.h"
#include "xinput.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zeltest {

using zeltest::Timeout;
using zeltest::ZelProcess;
using namespace std::chrono_literals;

enum class Outcome { fine, crashed, hung, lost, wrong };
const char* outcomeName(Outcome outcome);

// The counts of one family of cases.
class Tally {
public:
    explicit Tally(std::string family) : m_family(std::move(family)) {}
    void add(Outcome outcome);
    // "reliability: <family>: tried N, crashed N, hung N, lost N, wrong N"
    std::string line() const;
    int failures() const { return m_crashed + m_hung + m_lost + m_wrong; }

private:
    std::string m_family;
    int m_tried = 0, m_crashed = 0, m_hung = 0, m_lost = 0, m_wrong = 0;
};

// A message box or dialog as the run showed it.
struct SeenBox {
    std::wstring caption;
    std::wstring text; // the message of a message box, empty for other dialogs
    bool message = false;
};

// What one run of Zel.exe showed from its start to its end.
struct ZelRun {
    std::vector<SeenBox> boxes;
    std::vector<std::wstring> titles; // of the main window, each time it was seen idle
    std::optional<DWORD> exitCode;    // none when it was killed
    bool hung = false;
    std::wstring hangReason;
    bool crashed() const { return !hung && exitCode && *exitCode != 0; }
    std::string describe() const; // for a failure's message
};

// How a driven run ends once Zel shows its main window with nothing in front of it.
enum class WhenIdle {
    close,    // the main window is closed
    leaveOpen // the driver returns and the caller goes on with the process
};

// Drives a run as a patient user would: answers each message box (OK, else No, else Cancel),
// cancels any other dialog that stays up for seconds, and once the main window shows idle,
// checks that it answers and closes it (or returns). A run that does not end within `limit`,
// or whose window stops answering, is killed and marked hung.
ZelRun driveToEnd(ZelProcess& zel, WhenIdle whenIdle = WhenIdle::close, Timeout limit = 30s);

// Gives the main window a command, and returns once the program has taken it: when its handler
// has returned, or shows a modal box.
void giveCommand(const ZelProcess& zel, WORD id);

// The full path of a name, as GetFullPathNameW makes it; the name itself when it has none.
std::wstring fullPath(const std::wstring& path);

// Whether a message is one the program can show: a file message of the framework naming one
// of `names` (as given or made full), or one of its fixed messages.
bool isProgramMessage(const std::wstring& text, const std::vector<std::wstring>& names);

// The outcome of a run by its end and by the witness's findings; `wrongWhy` is what the case
// found wrong itself, empty when nothing.
Outcome judge(const ZelRun& run, const std::vector<std::wstring>& lostWhat, const std::wstring& wrongWhy);

// What a case saw, for its failure's message: the run, what was lost, what was wrong.
std::string report(const ZelRun& run, const std::vector<std::wstring>& lost, const std::wstring& wrong);

// Records files, folders and registry values, and later says what changed in them.
class Witness {
public:
    // The file's bytes and attributes (or that it is absent).
    void watchFile(const std::wstring& path);
    // The folder's list of names, so that a file left behind or gone is seen.
    void watchFolder(const std::wstring& path);
    // Every value under HKCU\`subkey`, subkeys included, except under HKCU\`except`.
    void watchRegistry(const std::wstring& subkey, const std::wstring& except = L"");
    // What differs now from what was recorded; empty when nothing was lost.
    std::vector<std::wstring> changes() const;
    // Records everything again as it is now (after a change a case meant to make).
    void refresh();

private:
    struct FileState {
        bool exists = false;
        DWORD attributes = 0;
        // Its length and a hash of its bytes, read in pieces: a case's file may be as large as
        // the address space of a 32-bit test program.
        std::string content;
    };
    static FileState fileState(const std::wstring& path);
    static std::map<std::wstring, std::string> registryValues(const std::wstring& subkey, const std::wstring& except);

    std::map<std::wstring, FileState> m_files;
    std::map<std::wstring, std::vector<std::wstring>> m_folders;
    std::map<std::pair<std::wstring, std::wstring>, std::map<std::wstring, std::string>> m_registry;
};

// Values outside the program's key that every case watches: one beside the program's key in
// the company key, another program's key under it, and a look-alike key elsewhere. They are
// written for the length of a test, and removed after it with the company key if nothing else
// is left in it, so that the tests that follow find the registry as it was.
class Bystanders {
public:
    Bystanders();
    ~Bystanders();
    Bystanders(const Bystanders&) = delete;
    Bystanders& operator=(const Bystanders&) = delete;
    void watch(Witness& witness) const;
};

// A shell command on the Unix side; true when it ended with status 0 in time. What it wrote
// to its standard error goes to `error` when given.
bool unixCommand(const std::string& command, std::string* error = nullptr, Timeout timeout = 30s);

// A setting from the environment: a number, or the fallback when unset or not a number.
std::optional<unsigned long long> environmentNumber(const char* name);

// UTF-8 for messages.
std::string narrow(const std::wstring& text);
// Text with control and non-ASCII characters as \uXXXX and backslashes doubled, for re-typing
// a command line; a long one keeps its two ends.
std::string escaped(const std::wstring& text);

} // namespace zeltest
