#include "base/object.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <algorithm>
#include <new>

const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject)
        return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass)
        if (cls == base)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

CDumpContext afxDump;

namespace {
void WriteDebugOutput(const std::string& text) {
    // The debugger output takes narrow text; convert from UTF-8 to keep accents readable.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    OutputDebugStringW(wide.c_str());
}
} // namespace

CDumpContext& CDumpContext::operator<<(const char* text) {
    m_pending += text ? text : "(null)";
    if (m_pending.find('\n') != std::string::npos)
        Flush();
    return *this;
}

CDumpContext& CDumpContext::operator<<(const wchar_t* text) {
    if (!text)
        return *this << "(null)";
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length > 0) {
        std::string narrow(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
        narrow.resize(static_cast<std::size_t>(length - 1));
        *this << narrow.c_str();
    }
    return *this;
}

CDumpContext& CDumpContext::operator<<(long long value) { return *this << std::to_string(value).c_str(); }

CDumpContext& CDumpContext::operator<<(const void* pointer) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", pointer);
    return *this << buffer;
}

void CDumpContext::Flush() {
    if (!m_pending.empty())
        WriteDebugOutput(m_pending);
    m_pending.clear();
}

void AfxTraceWrite(const char* file, int line, TraceCategory, UINT, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    char prefix[300];
    std::snprintf(prefix, sizeof prefix, "%s(%d): ", file, line);
    WriteDebugOutput(std::string(prefix) + message);
}

bool AfxAssertFailedLine(const char* file, int line) {
    char message[320];
    std::snprintf(message, sizeof message, "%s(%d): assertion failed\n", file, line);
    WriteDebugOutput(message);
    if (IsDebuggerPresent())
        DebugBreak();
    return false;
}

void AfxAssertValidObject([[maybe_unused]] const CObject* object, const char* file, int line) {
    if (!object) {
        AfxAssertFailedLine(file, line);
        return;
    }
#ifdef _DEBUG
    object->AssertValid();
#endif
}

#ifdef _DEBUG
void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this) << "\n";
}
#endif

// ---------------------------------------------------------------------------------------------
// Tracked allocator. In diagnostic builds every allocation of the process goes through it, so
// that the plain delete of an object made with DEBUG_NEW frees the right block; only blocks
// tagged with a source file are reported at exit.

#ifdef _DEBUG
namespace {
struct BlockHeader {
    BlockHeader* prev;
    BlockHeader* next;
    const char* file;
    int line;
    std::size_t size;
    std::uint32_t guard; // kLiveBlock while allocated, kFreedBlock once freed
    std::uint32_t mark;  // the counted stretch that allocated it, 0 for none
    void* callers[8];    // the code that allocated a counted block, innermost first
    alignas(std::max_align_t) unsigned char data[1];
};
constexpr std::uint32_t kLiveBlock = 0x4C495645;
constexpr std::uint32_t kFreedBlock = 0x46524545;
constexpr std::size_t kHeaderSize = offsetof(BlockHeader, data);
// Freed blocks wait this long before the C runtime gets them back, so that a second free of one
// still finds its header, even after as many bytes have been allocated and freed since.
constexpr std::size_t kQuarantineBytes = 512u << 10;

// The lists are touched only under this lock: the C++ runtime may allocate from other threads.
CRITICAL_SECTION* TrackerLock() {
    static CRITICAL_SECTION* lock = [] {
        static CRITICAL_SECTION section;
        InitializeCriticalSection(&section);
        return &section;
    }();
    return lock;
}
BlockHeader* g_firstBlock = nullptr;
std::size_t g_badFrees = 0;
// Freed blocks, oldest first (linked through `next`).
BlockHeader* g_quarantineHead = nullptr;
BlockHeader* g_quarantineTail = nullptr;
std::size_t g_quarantineBytes = 0;

// The counted stretch: its thread, its mark, the test's question, and how deep the thread is in
// uncounted scopes.
DWORD g_countedThread = 0;
std::uint32_t g_countMark = 0;
bool g_counting = false;
bool (*g_allocationFails)() = nullptr;
int g_uncountedDepth = 0;

BlockHeader* HeaderOf(void* block) {
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - kHeaderSize);
}

// Whether this allocation belongs to the counted stretch (read under the lock).
bool Counted() { return g_counting && g_uncountedDepth == 0 && GetCurrentThreadId() == g_countedThread; }

// Takes a freed block into quarantine and hands back to the C runtime what has waited longest.
void Quarantine(BlockHeader* header) {
    BlockHeader* released = nullptr;
    header->next = nullptr;
    if (g_quarantineTail)
        g_quarantineTail->next = header;
    else
        g_quarantineHead = header;
    g_quarantineTail = header;
    g_quarantineBytes += header->size;
    while (g_quarantineBytes > kQuarantineBytes && g_quarantineHead != header) {
        BlockHeader* oldest = g_quarantineHead;
        g_quarantineHead = oldest->next;
        g_quarantineBytes -= oldest->size;
        oldest->next = released;
        released = oldest;
    }
    LeaveCriticalSection(TrackerLock());
    while (released) {
        BlockHeader* next = released->next;
        std::free(released);
        released = next;
    }
}

void* Allocate(std::size_t size, const char* file, int line, const void* caller) {
    EnterCriticalSection(TrackerLock());
    const bool counted = Counted();
    bool (*fails)() = counted ? g_allocationFails : nullptr;
    const std::uint32_t mark = counted ? g_countMark : 0;
    LeaveCriticalSection(TrackerLock());
    if (fails && fails())
        throw std::bad_alloc();
    auto* header = static_cast<BlockHeader*>(std::malloc(kHeaderSize + (size ? size : 1)));
    if (!header)
        throw std::bad_alloc();
    header->file = file;
    header->line = line;
    header->size = size;
    header->guard = kLiveBlock;
    header->mark = mark;
    header->callers[0] = const_cast<void*>(caller);
    std::fill(std::begin(header->callers) + 1, std::end(header->callers), nullptr);
    // Where a counted block comes from says what left it; its callers are worth the time there.
    if (mark)
        RtlCaptureStackBackTrace(3, static_cast<DWORD>(std::size(header->callers) - 1), header->callers + 1, nullptr);
    header->prev = nullptr;
    EnterCriticalSection(TrackerLock());
    header->next = g_firstBlock;
    if (g_firstBlock)
        g_firstBlock->prev = header;
    g_firstBlock = header;
    LeaveCriticalSection(TrackerLock());
    return header->data;
}
} // namespace

void* AfxTrackedAlloc(std::size_t size, const char* file, int line) {
    return Allocate(size, file, line, __builtin_return_address(0));
}

void AfxTrackedFree(void* block) noexcept {
    if (!block)
        return;
    BlockHeader* header = HeaderOf(block);
    EnterCriticalSection(TrackerLock());
    // A block freed twice (or never made here) is reported and left alone: freeing it again, or
    // unlinking it, would damage the heap or the list of live blocks.
    if (header->guard != kLiveBlock) {
        ++g_badFrees;
        LeaveCriticalSection(TrackerLock());
        char line[120];
        std::snprintf(line, sizeof line, "block at %p freed twice, or not made by this allocator\n", block);
        WriteDebugOutput(line);
        return;
    }
    header->guard = kFreedBlock;
    if (header->prev)
        header->prev->next = header->next;
    else
        g_firstBlock = header->next;
    if (header->next)
        header->next->prev = header->prev;
    Quarantine(header); // leaves the lock
}

std::size_t AfxTrackedBlockCount() {
    std::size_t count = 0;
    EnterCriticalSection(TrackerLock());
    for (BlockHeader* header = g_firstBlock; header; header = header->next)
        if (header->file)
            ++count;
    LeaveCriticalSection(TrackerLock());
    return count;
}

std::size_t AfxTrackedBadFreeCount() {
    EnterCriticalSection(TrackerLock());
    std::size_t count = g_badFrees;
    LeaveCriticalSection(TrackerLock());
    return count;
}

std::size_t AfxDumpTrackedBlocks() {
    std::size_t count = 0;
    EnterCriticalSection(TrackerLock());
    for (BlockHeader* header = g_firstBlock; header; header = header->next) {
        if (!header->file)
            continue;
        ++count;
        char line[400];
        std::snprintf(line, sizeof line, "%s(%d): leaked block of %u bytes at %p\n", header->file, header->line,
                      static_cast<unsigned>(header->size), static_cast<void*>(header->data));
        WriteDebugOutput(line);
    }
    LeaveCriticalSection(TrackerLock());
    return count;
}

void AfxBeginCountedAllocations(bool (*fails)()) {
    EnterCriticalSection(TrackerLock());
    g_countedThread = GetCurrentThreadId();
    ++g_countMark;
    g_allocationFails = fails;
    g_counting = true;
    LeaveCriticalSection(TrackerLock());
}

void AfxEndCountedAllocations() {
    EnterCriticalSection(TrackerLock());
    g_counting = false;
    g_allocationFails = nullptr;
    LeaveCriticalSection(TrackerLock());
}

std::string AfxDescribeCountedBlocks() {
    std::string text;
    AfxUncountedAllocations description;
    EnterCriticalSection(TrackerLock());
    for (BlockHeader* header = g_firstBlock; header; header = header->next) {
        if (header->mark == 0 || header->mark != g_countMark)
            continue;
        char line[400];
        if (header->file)
            std::snprintf(line, sizeof line, " %u bytes from %s(%d)", static_cast<unsigned>(header->size), header->file,
                          header->line);
        else
            std::snprintf(line, sizeof line, " %u bytes from code at", static_cast<unsigned>(header->size));
        text += line;
        for (std::size_t i = 0; !header->file && i < std::size(header->callers) && header->callers[i]; ++i) {
            std::snprintf(line, sizeof line, " %p", header->callers[i]);
            text += line;
        }
        text += ";";
    }
    LeaveCriticalSection(TrackerLock());
    return text;
}

std::size_t AfxCountedBlocksAlive() {
    std::size_t count = 0;
    EnterCriticalSection(TrackerLock());
    for (BlockHeader* header = g_firstBlock; header; header = header->next)
        if (header->mark != 0 && header->mark == g_countMark)
            ++count;
    LeaveCriticalSection(TrackerLock());
    return count;
}

// Only the counted thread changes the depth, and only its allocations read it.
AfxUncountedAllocations::AfxUncountedAllocations() : m_counted(GetCurrentThreadId() == g_countedThread) {
    if (m_counted)
        ++g_uncountedDepth;
}
AfxUncountedAllocations::~AfxUncountedAllocations() {
    if (m_counted)
        --g_uncountedDepth;
}

void* operator new(std::size_t size) { return Allocate(size, nullptr, 0, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return Allocate(size, nullptr, 0, __builtin_return_address(0)); }
void operator delete(void* block) noexcept { AfxTrackedFree(block); }
void operator delete[](void* block) noexcept { AfxTrackedFree(block); }
void operator delete(void* block, std::size_t) noexcept { AfxTrackedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { AfxTrackedFree(block); }
void* operator new(std::size_t size, TrackedTag tag) { return AfxTrackedAlloc(size, tag.file, tag.line); }
void operator delete(void* block, TrackedTag) noexcept { AfxTrackedFree(block); }
#else
void* AfxTrackedAlloc(std::size_t size, const char*, int) { return ::operator new(size); }
void AfxTrackedFree(void* block) noexcept { ::operator delete(block); }
std::size_t AfxTrackedBlockCount() { return 0; }
std::size_t AfxTrackedBadFreeCount() { return 0; }
std::size_t AfxDumpTrackedBlocks() { return 0; }
void AfxBeginCountedAllocations(bool (*)()) {}
void AfxEndCountedAllocations() {}
std::size_t AfxCountedBlocksAlive() { return 0; }
std::string AfxDescribeCountedBlocks() { return {}; }
AfxUncountedAllocations::AfxUncountedAllocations() : m_counted(false) {}
AfxUncountedAllocations::~AfxUncountedAllocations() {}
void* operator new(std::size_t size, TrackedTag) { return ::operator new(size); }
void operator delete(void* block, TrackedTag) noexcept { ::operator delete(block); }
#endif
