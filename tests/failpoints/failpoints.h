// Failure points: the Win32 calls the program makes through this executable's import table are
// counted, and the Nth of them can be made to fail as the system would fail it.
//
//   FailPoints points;                      // patches the imports for its lifetime
//   points.Begin(0);  ... the path ...      // a counting run
//   int calls = points.End().size();
//   points.Begin(7);  ... the path ...      // the same path, its 7th call failing
//
// Counting allocations instead, the Nth allocation of the run throws std::bad_alloc.
//
// Only calls made on the thread that called Begin are counted, so the test's own threads (the
// box watcher) are left alone. The functions the program looks up by name in libraries it loads
// on first use (the common dialogs, the printer list) are caught by the lookup: GetProcAddress
// hands out the counting stand-in, which calls the real function when it is not failing.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace failpoints {

// A function's name as a template argument, so that each function gets a stand-in of its own.
template <std::size_t N> struct Name {
    constexpr Name(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

// How a function says it failed.
enum class Failure {
    returnsValue,     // returns the failure value, the error in GetLastError
    returnsErrorCode, // returns the error code itself (the registry functions)
};

// What a run counts as its failure points: the patched calls, or the allocations of the program
// (each throwing std::bad_alloc in turn; diagnostic builds, whose allocator asks).
enum class Counted { calls, allocations };

// Asked by the allocator before each allocation of a run: true when this one fails. Only the
// program's allocations are failure points: those made while a ProgramAtWork lives (a command
// sent, the start, the end), not those of the test judging what the program did.
bool AllocationFails();
class ProgramAtWork {
public:
    ProgramAtWork();
    ~ProgramAtWork();
    ProgramAtWork(const ProgramAtWork&) = delete;
    ProgramAtWork& operator=(const ProgramAtWork&) = delete;
};

namespace detail {
// True when this call is the one that fails; counts it and notes its name.
bool CallFails(const char* name, DWORD* error);
// Notes an object the counted thread made, to be looked for once the program has closed.
void Made(const char* name, void* object);
} // namespace detail

// The stand-in for one function: the exact signature of the function it replaces (calling
// convention included), counted, failing when its turn comes.
template <Name FunctionName, class Function> struct StandIn;
template <Name FunctionName, class Result, class... Args> struct StandIn<FunctionName, Result(WINAPI*)(Args...)> {
    using Pointer = Result(WINAPI*)(Args...);
    static inline Pointer real = nullptr;
    static inline Result failureValue{};
    static inline Failure failure = Failure::returnsValue;
    static inline DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    // Called instead of failing plainly, when set: a failure with the side effects the real
    // function would leave.
    static inline Result(WINAPI* failWith)(Args...) = nullptr;
    // Whether what it makes is noted (GDI objects, which the system does not count under Wine).
    static inline bool notesWhatItMakes = false;

    static Result WINAPI Call(Args... args) {
        DWORD code = error;
        if (detail::CallFails(FunctionName.chars, &code)) {
            if (failWith)
                return failWith(args...);
            if constexpr (std::is_integral_v<Result>) {
                if (failure == Failure::returnsErrorCode)
                    return static_cast<Result>(code);
            }
            SetLastError(code);
            return failureValue;
        }
        Result result = real(args...);
        if constexpr (std::is_pointer_v<Result>) {
            if (notesWhatItMakes && result)
                detail::Made(FunctionName.chars, result);
        }
        return result;
    }
};

// One patchable import: where its stand-in is and where the stand-in finds the real function.
struct Import {
    const char* dll;
    const char* name;
    void* standIn;
    void** real;
    bool byLookup; // found through GetProcAddress rather than the import table
};

// The import of a function, its stand-in told how it fails.
template <Name FunctionName, class Function>
Import Imported(const char* dll, decltype(StandIn<FunctionName, Function>::failureValue) failureValue, DWORD error,
                Failure failure = Failure::returnsValue, bool byLookup = false) {
    using Stand = StandIn<FunctionName, Function>;
    Stand::failureValue = failureValue;
    Stand::error = error;
    Stand::failure = failure;
    return {dll, FunctionName.chars, reinterpret_cast<void*>(&Stand::Call), reinterpret_cast<void**>(&Stand::real),
            byLookup};
}

// One call the program made, in order.
struct Call {
    std::string function;
    std::string where; // for the failing allocation: the return addresses of its callers
};

// An object the program made during a run.
struct Made {
    std::string function;
    void* object;
};

class FailPoints {
public:
    // Patches every import in the list, for the object's lifetime.
    explicit FailPoints(std::vector<Import> imports);
    ~FailPoints();
    FailPoints(const FailPoints&) = delete;
    FailPoints& operator=(const FailPoints&) = delete;

    // Starts counting this thread's calls; the call numbered `failing` (from 1) fails, none
    // when 0. A function named in `refused` fails every time with that code (a file system
    // without an operation, say) and is not counted.
    void Begin(int failing, const char* refused = nullptr, DWORD refusedError = 0, Counted counted = Counted::calls);
    // Stops counting; the calls made since Begin.
    std::vector<Call> End();
    // The objects noted during the last run.
    const std::vector<Made>& MadeInRun() const;
    // The imports that were not found in the executable (a name misspelt, a function unused).
    const std::vector<std::string>& Missing() const { return m_missing; }

private:
    void Patch(void** slot, void* function);
    std::vector<Import> m_imports;
    std::vector<std::pair<void**, void*>> m_patched; // slot, what it held
    std::vector<std::string> m_missing;
};

} // namespace failpoints
