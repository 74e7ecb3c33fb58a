// Generated command lines: switches in every case and mark, quotes balanced or not, devices,
// pipes, absent servers, wildcards, long and broken names, mixed at random from a seed.
//   ZEL_RELIABILITY_SEED=N           the seed (printed; by default one from the clock)
//   ZEL_RELIABILITY_COMMAND_LINES=N  how many lines (150 by default)
//   ZEL_RELIABILITY_CASE=I           only line I of that seed, to re-run one case alone
// Each line starts Zel.exe once; whatever it shows is answered, its window closed, and the files
// and registry values it could reach are checked byte for byte.
#include <gtest/gtest.h>

#include "reliability.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <iostream>
#include <random>
#include <shellapi.h>

using namespace zeltest;

namespace {
constexpr unsigned long long kDefaultCount = 150;

// The files and other things a command line may name.
class Material {
public:
    Material() {
        letter = dir.file(L"lettre.zel");
        empty = dir.file(L"vide.zel");
        readOnly = dir.file(L"lecture seule.zel");
        hidden = dir.file(L"caché.zel");
        binary = dir.file(L"données.bin");
        folder = dir.file(L"dossier");
        std::string bytes;
        for (int i = 0; i < 65536; ++i)
            bytes += static_cast<char>((i * 7919 + i / 256) & 0xFF);
        writeFileBytes(letter, "Chère Zel,\r\n");
        writeFileBytes(empty, "");
        writeFileBytes(readOnly, "lecture seule");
        writeFileBytes(hidden, "caché");
        writeFileBytes(binary, bytes);
        SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
        CreateDirectoryW(folder.c_str(), nullptr);
        // A FIFO nobody writes to, and a socket nobody listens on, on the Unix side.
        unixFolder = "/tmp/zel-reliability-" + std::to_string(GetCurrentProcessId());
        if (unixCommand("mkdir -p " + unixFolder + " && mkfifo " + unixFolder + "/fifo"))
            fifo = unixToWindows(unixFolder + "/fifo");
        if (unixCommand("python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' " +
                        unixFolder + "/socket"))
            socket = unixToWindows(unixFolder + "/socket");
    }
    ~Material() {
        SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
        unixCommand("rm -rf " + unixFolder);
    }
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    void watch(Witness& witness) const {
        for (const std::wstring& path : {letter, empty, readOnly, hidden, binary})
            witness.watchFile(path);
        witness.watchFolder(dir.path());
        witness.watchFolder(folder);
    }

    TempDir dir;
    std::wstring letter, empty, readOnly, hidden, binary, folder, fifo, socket;
    std::string unixFolder;
};

// One command line of a seed, the same for the same seed and index on any machine.
class LineMaker {
public:
    LineMaker(const Material& material, unsigned long long seed, unsigned long long index)
        : m(material), m_random(mix(seed ^ mix(index + 1))) {}

    // A line of 0 to 4 arguments, mostly 1 or 2, that fits in `room` characters.
    std::wstring make(std::size_t room) {
        std::wstring line;
        const int tokens = pick({1, 3, 4, 3, 1});
        for (int i = 0; i < tokens; ++i) {
            std::wstring separator = line.empty() ? L"" : pick({6, 1, 1}) == 0 ? L" " : pick({1, 1}) ? L"\t" : L"  ";
            std::wstring token = chance(1, 3) ? aSwitch() : quoted(aName());
            if (line.size() + separator.size() + token.size() <= room)
                line += separator + token;
        }
        return line;
    }

private:
    static unsigned long long mix(unsigned long long x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    // An index drawn with the given weights.
    int pick(std::initializer_list<int> weights) {
        std::discrete_distribution<int> d(weights.begin(), weights.end());
        return d(m_random);
    }
    bool chance(int in, int of) { return std::uniform_int_distribution<int>(1, of)(m_random) <= in; }
    template <class T> const T& oneOf(const std::vector<T>& items) {
        return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(m_random)];
    }

    std::wstring aSwitch() {
        static const std::vector<std::wstring> names = {
            L"p",          L"pt",          L"dde",     L"Register", L"Regserver", L"Unregister", L"Unregserver",
            L"Embedding",  L"Automation",  L"P",       L"PT",       L"DDE",       L"print",      L"?",
            L"",           L"h",           L"x",       L"-",        L"/",         L"pfoo",       L"Unregister:x",
            L"Embedding=", L"regserver32", L"automat", L"emb",      L"p t",       L"\"p\"",      L"\xE9t\xE9",
        };
        std::wstring name = oneOf(names);
        for (wchar_t& c : name) // the case-blind switches in any case
            if (chance(1, 4) && iswalpha(c))
                c = iswupper(c) ? towlower(c) : towupper(c);
        return (chance(1, 2) ? L"/" : L"-") + name;
    }

    std::wstring aName() {
        const std::wstring dir = m.dir.path();
        switch (pick({8, 2, 2, 3, 2, 1, 2, 2, 2, 2, 2, 3})) {
        case 0: { // a real file, spelled some way
            std::wstring path = oneOf(std::vector<std::wstring>{m.letter, m.empty, m.readOnly, m.hidden, m.binary});
            switch (pick({3, 1, 1, 1, 1, 1, 1})) {
            case 1:
                for (wchar_t& c : path)
                    c = towupper(c);
                break;
            case 2:
                std::replace(path.begin(), path.end(), L'\\', L'/');
                break;
            case 3:
                path.insert(dir.size(), L"\\.");
                break;
            case 4:
                path.insert(dir.size(), L"\\dossier\\..");
                break;
            case 5:
                path += L".";
                break;
            case 6:
                path += L" ";
                break;
            default:
                break;
            }
            return path;
        }
        case 1:
            return oneOf(std::vector<std::wstring>{dir + L"\\absent.zel", dir + L"\\absent\\a.zel", L"absent.zel"});
        case 2:
            return oneOf(std::vector<std::wstring>{m.folder, m.folder + L"\\", dir, L"C:\\", L"C:", L".", L".."});
        case 3:
            return oneOf(std::vector<std::wstring>{L"CON", L"NUL", L"COM1", L"LPT1", L"AUX", L"PRN", L"CONIN$",
                                                   L"CONOUT$", L"nul.zel", L"\\\\.\\NUL", L"\\\\.\\PIPE\\x",
                                                   L"Z:\\dev\\zero", L"Z:\\dev\\null", L"Z:\\dev\\urandom",
                                                   L"Z:\\dev\\full", dir + L"\\COM9.zel"});
        case 4:
            if (!m.fifo.empty() && chance(1, 2))
                return m.fifo;
            return m.socket.empty() ? dir + L"\\absent.zel" : m.socket;
        case 5:
            return oneOf(std::vector<std::wstring>{L"\\\\serveur-absent\\partage\\a.zel",
                                                   L"\\\\?\\UNC\\absent\\s\\a.zel", L"\\\\?\\" + m.letter, L"\\\\",
                                                   L"\\\\?\\", L"\\\\.\\"});
        case 6:
            return oneOf(std::vector<std::wstring>{dir + L"\\*.zel", dir + L"\\?ettre.zel", L"*", dir + L"\\*"});
        case 7: { // long names
            std::size_t length = oneOf(std::vector<std::size_t>{250, 259, 260, 261, 300, 1000, 5000, 31000});
            std::wstring path = dir + L"\\";
            path += std::wstring(length > path.size() ? length - path.size() : 1, L'x');
            return path;
        }
        case 8: // broken UTF-16 and other awkward characters
            return dir + L"\\" +
                   oneOf(std::vector<std::wstring>{L"\xD800.zel", L"a\xDFFF", L"\xD83D", L"\xDC00\xD800", L"\x202E.zel",
                                                   L"e\x0301t\x0301.zel", L"\xFF1A.zel", L"\x7F", L"\x01\x02"});
        case 9:
            return oneOf(std::vector<std::wstring>{L"", L"\"", L"C:lettre.zel", L"a&b|c>d.zel", L"%TEMP%\\a.zel",
                                                   L"relatif.zel", L"\\lettre.zel", L"'lettre.zel'", L"\"\"\"", L" "});
        case 10:
            return m.letter + L"\\";
        default:
            return m.letter;
        }
    }

    // The name on the command line: bare, quoted, or with a quote left open or escaped.
    std::wstring quoted(const std::wstring& name) {
        switch (pick({3, 4, 1, 1, 1})) {
        case 1:
            return L"\"" + name + L"\"";
        case 2:
            return L"\"" + name;
        case 3:
            return name + L"\"";
        case 4:
            return L"\"" + name + L"\\\"";
        default:
            return name;
        }
    }

    const Material& m;
    std::mt19937_64 m_random;
};

// The arguments as the program sees them: CommandLineToArgvW, as its own parser uses.
std::vector<std::wstring> argumentsOf(const std::wstring& line) {
    std::wstring full = L"Zel.exe " + line;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(full.c_str(), &count);
    // A print switch without a file opens the empty name, and says so: "" is named too.
    std::vector<std::wstring> names = {L""};
    for (int i = 1; args && i < count; ++i) {
        std::wstring arg = args[i];
        names.push_back(arg);
        if (!arg.empty() && (arg[0] == L'/' || arg[0] == L'-'))
            names.push_back(arg.substr(1));
    }
    LocalFree(args);
    return names;
}

// What a run did wrong by the program's own rules, empty when nothing.
std::wstring whatWentWrong(const ZelRun& run, const std::vector<std::wstring>& names) {
    for (const SeenBox& box : run.boxes) {
        // Other dialogs (the printing box) are the program's by their caption.
        if (box.caption == L"Zel" && (!box.message || isProgramMessage(box.text, names)))
            continue;
        return L"a box that is not the program's, or a message naming nothing given: \"" + box.caption + L"\": " +
               box.text;
    }
    // The title is the last part of the file's full path, or of the name as given.
    auto lastPart = [](const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); };
    for (const std::wstring& title : run.titles) {
        bool named = title == L"Untitled - Zel";
        for (const std::wstring& name : names) {
            wchar_t full[MAX_PATH * 4];
            DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH * 4, full, nullptr);
            named = named || title == lastPart(name) + L" - Zel" ||
                    (length > 0 && length < MAX_PATH * 4 && title == lastPart(full) + L" - Zel");
        }
        if (!named)
            return L"a window named after nothing on the command line: \"" + title + L"\"";
    }
    return {};
}
} // namespace

TEST(Reliability, GeneratedCommandLines) {
    const unsigned long long seed = environmentNumber("ZEL_RELIABILITY_SEED")
                                        .value_or(static_cast<unsigned long long>(
                                            std::chrono::system_clock::now().time_since_epoch().count() % 1000000007));
    const unsigned long long count = environmentNumber("ZEL_RELIABILITY_COMMAND_LINES").value_or(kDefaultCount);
    const std::optional<unsigned long long> only = environmentNumber("ZEL_RELIABILITY_CASE");
    std::cout << "command lines: seed " << seed << ", " << (only ? 1 : count) << " line(s); re-run one with"
              << " ZEL_RELIABILITY_SEED=" << seed << " ZEL_RELIABILITY_CASE=<index>" << std::endl;

    Material material;
    Bystanders bystanders;
    // The system takes command lines of up to 32,767 characters, the program's quoted path and
    // a space included.
    const std::size_t room = 32767 - 1 - (zelExePath().size() + 3);
    Tally tally("command lines");
    for (unsigned long long index = only.value_or(0); index < (only ? *only + 1 : count); ++index) {
        const std::wstring line = LineMaker(material, seed, index).make(room);
        Witness witness;
        material.watch(witness);
        bystanders.watch(witness);
        ZelRun run;
        try {
            ZelProcess zel(line);
            run = driveToEnd(zel);
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "case " << index << ": " << failure.what() << ": " << escaped(line);
            continue;
        }
        const std::vector<std::wstring> lost = witness.changes();
        const std::wstring wrong = whatWentWrong(run, argumentsOf(line));
        const Outcome outcome = judge(run, lost, wrong);
        tally.add(outcome);
        if (outcome != Outcome::fine)
            ADD_FAILURE() << "case " << index << " " << outcomeName(outcome) << " (ZEL_RELIABILITY_SEED=" << seed
                          << " ZEL_RELIABILITY_CASE=" << index << "): Zel.exe " << escaped(line) << "\n  "
                          << report(run, lost, wrong);
    }
    std::cout << tally.line() << " (seed " << seed << ")" << std::endl;
}
