// The root of the class tree: run-time class records, diagnostics (trace, validity checks, dumps)
// and the tracked allocator.
#pragma once

#include <windows.h>
#include <cstddef>
#include <memory>
#include <string>

class CObject;
class CDumpContext;

// A class's identity at run time: its name, schema, optional creation function and base. Each
// class that has one names it class<ClassName> (classCWnd, classCZelDoc).
struct CRuntimeClass {
    const char* m_lpszClassName;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // Creates an object of this class, or returns null when the class has no creation
    // function or the object cannot be made.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(class CArchive& ar);
#ifdef _DEBUG
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;
#endif
    bool IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// Makes an object of the record's class as a T: null when the record makes none, or makes
// something that is not a T (which is freed at once).
template <class T> std::unique_ptr<T> CreateObjectAs(const CRuntimeClass* cls) {
    std::unique_ptr<CObject> object(cls ? cls->CreateObject() : nullptr);
    T* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        return nullptr;
    object.release();
    return std::unique_ptr<T>(typed);
}

// Creation function for run-time class records: allocates through the tracked allocator,
// tagged with the file that declares the record.
template <class T> CObject* CreateTrackedObject(const char* file, int line);

// ---------------------------------------------------------------------------------------------
// Diagnostics. In diagnostic builds (_DEBUG) they write to the debugger output; otherwise they
// compile to nothing and results stay the same.

class CDumpContext {
public:
    CDumpContext& operator<<(const char* text);
    CDumpContext& operator<<(const wchar_t* text);
    CDumpContext& operator<<(long long value);
    CDumpContext& operator<<(const void* pointer);
    void Flush();

private:
    std::string m_pending;
};
extern CDumpContext afxDump;

enum class TraceCategory { General };

// Writes "file(line): message" to the debugger output; the message is a printf format.
void AfxTraceWrite(const char* file, int line, TraceCategory category, UINT level, const char* format, ...);
bool AfxAssertFailedLine(const char* file, int line);
void AfxAssertValidObject(const CObject* object, const char* file, int line);

#ifdef _DEBUG
#define TRACE(category, level, format, ...) AfxTraceWrite(__FILE__, __LINE__, category, level, format, __VA_ARGS__)
#define ASSERT(expr) ((expr) ? (void)0 : (void)AfxAssertFailedLine(__FILE__, __LINE__))
#define ASSERT_VALID(object) AfxAssertValidObject(object, __FILE__, __LINE__)
#else
#define TRACE(category, level, format, ...) ((void)0)
#define ASSERT(expr) ((void)0)
#define ASSERT_VALID(object) ((void)0)
#endif
#define traceGeneral TraceCategory::General

// ---------------------------------------------------------------------------------------------
// Tracked allocator. Diagnostic builds record the file and line of each live allocation made
// through DEBUG_NEW and report what is still allocated when the process ends.

void* AfxTrackedAlloc(std::size_t size, const char* file, int line);
void AfxTrackedFree(void* block) noexcept;
// Number of tracked blocks alive right now (diagnostic builds; 0 otherwise).
std::size_t AfxTrackedBlockCount();
// Number of frees of a block already freed, or not made by the allocator (diagnostic builds; 0
// otherwise). Such a free is reported and ignored.
std::size_t AfxTrackedBadFreeCount();
// Writes one line per live tracked block to the debugger output and returns how many there are.
std::size_t AfxDumpTrackedBlocks();

// What one stretch of work allocates, tagged or not (diagnostic builds; nothing otherwise): the
// blocks the calling thread allocates between Begin and End are marked, so that those still alive
// afterwards can be counted. When `fails` is given it is asked before each of those allocations
// whether it fails, as it would with no memory left (std::bad_alloc).
void AfxBeginCountedAllocations(bool (*fails)() = nullptr);
void AfxEndCountedAllocations();
// Blocks of the last stretch that are still alive.
std::size_t AfxCountedBlocksAlive();
// Each of them: its size, and its source line or the address of the code that allocated it.
std::string AfxDescribeCountedBlocks();
// While one lives, the stretch's thread allocates uncounted and unfailed: a test's own records.
class AfxUncountedAllocations {
public:
    AfxUncountedAllocations();
    ~AfxUncountedAllocations();
    AfxUncountedAllocations(const AfxUncountedAllocations&) = delete;
    AfxUncountedAllocations& operator=(const AfxUncountedAllocations&) = delete;

private:
    bool m_counted;
};

struct TrackedTag {
    const char* file;
    int line;
};
void* operator new(std::size_t size, TrackedTag tag);
void operator delete(void* block, TrackedTag tag) noexcept;

#ifdef _DEBUG
#define DEBUG_NEW new (TrackedTag{__FILE__, __LINE__})
#else
#define DEBUG_NEW new
#endif

template <class T> CObject* CreateTrackedObject([[maybe_unused]] const char* file, [[maybe_unused]] int line) {
#ifdef _DEBUG
    return new (TrackedTag{file, line}) T;
#else
    return new T;
#endif
}
