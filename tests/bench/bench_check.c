/* Checks that this machine runs 32-bit Windows programs the way the add-on's tests need:
 * threads with their own thread data, handled access violations, memory at fixed
 * addresses with changed protections, and child processes.
 * Usage: bench_check.exe threads|faults|memory|process   (exit 0 = the check passed) */
#include <windows.h>
#include <stdio.h>
#include <string.h>

/* Returns 1 so that a check can report and pass on its failing exit code in one statement. */
static int fail(const char *check, const char *what)
{
    printf("bench check %s: FAILED: %s\n", check, what);
    fflush(stdout);
    return 1;
}

/* ---- threads: mutexes, tick count, thread-local data ---- */

enum { WORKERS = 8 };
static HANDLE g_mutex;
/* Workers change this with a plain read and write under g_mutex, not an interlocked call, because
   the mutex is what is being tested. */
static volatile LONG g_counter;
static volatile LONG g_errors;
static const char *volatile g_firstError;

/* Keeps the text of the first error only, as the exchange succeeds just while the pointer is still
   NULL; later calls only raise the count. The text is stored before the count, so a nonzero
   g_errors means g_firstError is set. */
static void Error(const char *what)
{
    InterlockedCompareExchangePointer((void *volatile *)&g_firstError, (void *)what, NULL);
    InterlockedIncrement(&g_errors);
}
static DWORD g_tls;
/* How long each worker and prober loops, in milliseconds; it must stay well below the 60 s the
   checks wait for them. */
static DWORD g_runMs = 3000;

static int TebMatchesThread(void)
{
    /* Each thread's %fs must point at its own TEB; with one shared descriptor table
     * for all threads they would all see the last thread's. */
    NT_TIB *tib = (NT_TIB *)NtCurrentTeb();
    DWORD *teb = (DWORD *)tib;
    /* Self holds the TEB's own address, and in a 32-bit TEB the DWORD at byte 0x24, index 9 here,
       is the thread id. */
    return tib->Self == tib && teb[0x24 / 4] == GetCurrentThreadId();
}

/* Loops for g_runMs, alternating a counter round under the mutex with a look at its own thread
   data. Errors are recorded rather than returned, since the checks look at g_errors and not at
   thread exit codes. */
static DWORD WINAPI MutexWorker(void *arg)
{
    DWORD id = GetCurrentThreadId();
    DWORD start = GetTickCount();
    /* Ids of running threads differ, so each worker stores a different value and a slot shared
       between threads would show. */
    TlsSetValue(g_tls, (void *)(ULONG_PTR)(id ^ 0x5A5A5A5A));
    (void)arg;
    while (GetTickCount() - start < g_runMs) {
        if (WaitForSingleObject(g_mutex, 5000) != WAIT_OBJECT_0) {
            Error("a mutex wait failed");
            break;
        }
        LONG before = g_counter;
        g_counter = before + 1;
        /* A second thread inside the mutex could change the counter between the write and this
           second read; volatile makes the compiler really read it again. */
        if (g_counter != before + 1)
            Error("a mutex let two threads in");
        ReleaseMutex(g_mutex);
        /* Done after the release, so that other workers can run and switch in while this one looks
           at its thread data. */
        if ((ULONG_PTR)TlsGetValue(g_tls) != (id ^ 0x5A5A5A5A) || !TebMatchesThread())
            Error("a thread saw another thread's TEB or TLS value");
        /* Gives up the rest of the time slice, which brings more thread switches into the run. */
        Sleep(0);
    }
    return 0;
}

static int StartWorkers(HANDLE *threads, int count)
{
    for (int i = 0; i < count; i++) {
        threads[i] = CreateThread(NULL, 0, MutexWorker, NULL, 0, NULL);
        if (!threads[i])
            return 0;
    }
    return 1;
}

static int CheckThreads(void)
{
    HANDLE threads[WORKERS];
    g_mutex = CreateMutexA(NULL, FALSE, NULL);
    g_tls = TlsAlloc();
    if (!g_mutex || g_tls == TLS_OUT_OF_INDEXES)
        return fail("threads", "no mutex or no TLS index");
    if (!StartWorkers(threads, WORKERS))
        return fail("threads", "CreateThread failed");
    /* TRUE waits for all the workers. They loop for about 3 s, so reaching 60 s means that one is
       stuck. */
    if (WaitForMultipleObjects(WORKERS, threads, TRUE, 60000) != WAIT_OBJECT_0)
        return fail("threads", "workers did not finish within 60 s");
    /* The workers have ended by now, so the shared counters can be read without interlocked calls. */
    if (g_errors)
        return fail("threads", g_firstError);
    if (g_counter < WORKERS)
        return fail("threads", "the workers made no progress");
    printf("bench check threads: ok (%ld mutex rounds by %d threads)\n", g_counter, WORKERS);
    return 0;
}

/* ---- faults: IsBadReadPtr and a structured exception handler ---- */

extern char ProbeRead[], ProbeResume[];
/* Ecx is cleared before the read and returned through eax, so an undisturbed read gives 0 and the
   handler picks another result by changing the saved Ecx. The two pushes build the exception
   record on the stack, previous link lowest, and fs:0 points at it until the popl restores that
   link. */
int __cdecl SehProbe(const void *address);

/* SehProbe(address) reads one word at address under its own exception frame; it returns
 * 1 when the read raised an access violation that the frame's handler caught, 2 for a
 * guard page violation, else 0. */
__asm__(
    ".text\n"
    ".globl _SehProbe\n"
    "_SehProbe:\n"
    "    push %ebp\n"
    "    mov %esp, %ebp\n"
    "    push $_SehHandler\n"
    "    pushl %fs:0\n"
    "    mov %esp, %fs:0\n"
    "    mov 8(%ebp), %eax\n"
    "    xor %ecx, %ecx\n"
    ".globl _ProbeRead\n"
    "_ProbeRead:\n"
    "    mov (%eax), %edx\n"
    ".globl _ProbeResume\n"
    "_ProbeResume:\n"
    "    popl %fs:0\n"
    "    add $4, %esp\n"
    "    mov %ecx, %eax\n"
    "    pop %ebp\n"
    "    ret\n");

EXCEPTION_DISPOSITION __cdecl SehHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *context, void *dispatcher);
/* Runs on the faulting thread and edits its saved registers; continuing execution then loads them,
   which moves the thread past the read. */
EXCEPTION_DISPOSITION __cdecl SehHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *context, void *dispatcher)
{
    (void)frame;
    (void)dispatcher;
    DWORD code = record->ExceptionCode;
    /* Only a fault at the probing instruction itself is taken; one from elsewhere goes on to the
       next handler. */
    if ((code == EXCEPTION_ACCESS_VIOLATION || code == STATUS_GUARD_PAGE_VIOLATION) && context->Eip == (DWORD)ProbeRead) {
        context->Ecx = code == EXCEPTION_ACCESS_VIOLATION ? 1 : 2;
        /* Without the new Eip the same read would run again, and on an unmapped address it would
           fault without end. */
        context->Eip = (DWORD)ProbeResume;
        return ExceptionContinueExecution;
    }
    return ExceptionContinueSearch;
}

static volatile LONG g_probes;
static char *g_unmapped;

/* Each prober has a guard page of its own, because another thread's read would use up the guard of
   a shared one. */
static DWORD WINAPI Prober(void *arg)
{
    DWORD start = GetTickCount();
    DWORD old;
    char *guard = VirtualAlloc(NULL, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    (void)arg;
    if (!guard) {
        Error("no memory for a guard page");
        return 0;
    }
    while (GetTickCount() - start < g_runMs) {
        /* Two addresses that must fail, one reserved without memory and one just above null, and a
           stack variable that must pass. */
        if (!IsBadReadPtr(g_unmapped, 4) || !IsBadReadPtr((void *)16, 4) || IsBadReadPtr(&start, 4))
            Error("IsBadReadPtr gave the wrong answer");
        if (SehProbe(g_unmapped) != 1 || SehProbe(&start) != 0)
            Error("the exception handler did not catch an access violation");
        /* A guard page faults once and loses its guard; put it back each round. (Wine's
         * IsBadReadPtr lets a guard page violation through, so only the handler probes it.) */
        VirtualProtect(guard, 4096, PAGE_READWRITE | PAGE_GUARD, &old);
        /* The order matters: the first probe takes the guard fault, which clears the guard, and
           the second must then read normally. */
        if (SehProbe(guard) != 2 || SehProbe(guard) != 0)
            Error("a guard page did not fault exactly once");
        InterlockedIncrement(&g_probes);
    }
    return 0;
}

/* Runs mutex workers beside the probers, so that faults are handled while other threads switch and
   check their own thread data. */
static int CheckFaults(void)
{
    enum { PROBERS = 4 };
    HANDLE threads[WORKERS / 2 + PROBERS];
    g_mutex = CreateMutexA(NULL, FALSE, NULL);
    g_tls = TlsAlloc();
    /* Reserved but never committed, so the range stays unreadable and no other allocation can land
       in it. */
    g_unmapped = VirtualAlloc(NULL, 65536, MEM_RESERVE, PAGE_NOACCESS);
    if (!g_mutex || !g_unmapped)
        return fail("faults", "set-up failed");
    if (!StartWorkers(threads, WORKERS / 2))
        return fail("faults", "CreateThread failed");
    for (int i = 0; i < PROBERS; i++) {
        threads[WORKERS / 2 + i] = CreateThread(NULL, 0, Prober, NULL, 0, NULL);
        if (!threads[WORKERS / 2 + i])
            return fail("faults", "CreateThread failed");
    }
    if (WaitForMultipleObjects(WORKERS / 2 + PROBERS, threads, TRUE, 60000) != WAIT_OBJECT_0)
        return fail("faults", "threads did not finish within 60 s");
    if (g_errors)
        return fail("faults", g_firstError);
    if (g_probes < PROBERS)
        return fail("faults", "no probe ran");
    printf("bench check faults: ok (%ld probe rounds beside %d workers)\n", g_probes, WORKERS / 2);
    return 0;
}

/* ---- memory: fixed addresses, protections, generated code ---- */

static int CheckMemory(void)
{
    /* A multiple of the 64 KiB allocation granularity, so Windows does not round it down and the
       result can be compared exactly. */
    unsigned char *fixed = (unsigned char *)0x20000000;
    MEMORY_BASIC_INFORMATION info;
    DWORD old;
    if (VirtualAlloc(fixed, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) != fixed)
        return fail("memory", "no memory at 0x20000000");
    memset(fixed, 0xCC, 65536);
    if (!VirtualProtect(fixed, 4096, PAGE_READONLY, &old) || old != PAGE_READWRITE)
        return fail("memory", "VirtualProtect to read-only failed");
    /* AllocationBase must still be the start of the whole block, although its first page now has a
       protection of its own. */
    if (!VirtualQuery(fixed, &info, sizeof info) || info.Protect != PAGE_READONLY || info.AllocationBase != fixed)
        return fail("memory", "VirtualQuery does not report the new protection");
    if (IsBadReadPtr(fixed, 4096) || !IsBadWritePtr(fixed, 4))
        return fail("memory", "a read-only page does not probe as read-only");
    /* Code goes into the second page; the first stays read-only, so protections have to work page
       by page. */
    if (!VirtualProtect(fixed + 4096, 4096, PAGE_EXECUTE_READWRITE, &old))
        return fail("memory", "VirtualProtect to execute-read-write failed");
    static const unsigned char code[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3}; /* mov eax, 42; ret */
    memcpy(fixed + 4096, code, sizeof code);
    FlushInstructionCache(GetCurrentProcess(), fixed + 4096, sizeof code);
    if (((int (*)(void))(fixed + 4096))() != 42)
        return fail("memory", "code written at a fixed address did not run");
    /* Rewrite the running code: the emulator must notice the change. */
    fixed[4097] = 0x07;
    /* Byte 4097 is the lowest byte of the operand after the 0xB8 opcode: 2A 00 00 00 became 07 00
       00 00, so the function now returns 7. */
    FlushInstructionCache(GetCurrentProcess(), fixed + 4096, sizeof code);
    if (((int (*)(void))(fixed + 4096))() != 7)
        return fail("memory", "rewritten code ran in its old form");
    printf("bench check memory: ok\n");
    return 0;
}

/* ---- process: a process started from a process ---- */

static int CheckProcess(void)
{
    /* The 16 extra bytes cover the two quotes, the space, the word child and the terminator, 9 in
       all. */
    char self[MAX_PATH], line[MAX_PATH + 16];
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    DWORD code = 0;
    GetModuleFileNameA(NULL, self, sizeof self);
    /* The quotes keep a path with spaces as one argument, so the child sees argc 2 and "child" in
       argv[1]. */
    snprintf(line, sizeof line, "\"%s\" child", self);
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    if (!CreateProcessA(self, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return fail("process", "CreateProcess failed");
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0)
        return fail("process", "the child did not end within 60 s");
    GetExitCodeProcess(pi.hProcess, &code);
    /* 77 is what main returns for "child"; code starts at 0, so an exit code that was never filled
       in cannot pass. */
    if (code != 77)
        return fail("process", "the child did not report its exit code");
    printf("bench check process: ok\n");
    return 0;
}

/* Exit codes: 0 for a passed check, 1 for a failed one, 2 for wrong usage, and 77 from the child
   that CheckProcess starts. */
int main(int argc, char **argv)
{
    /* Unbuffered, so that lines already printed are not lost if a check crashes the process. */
    setvbuf(stdout, NULL, _IONBF, 0);
    if (argc == 2 && !strcmp(argv[1], "child"))
        return 77;
    if (argc == 2 && !strcmp(argv[1], "threads"))
        return CheckThreads();
    if (argc == 2 && !strcmp(argv[1], "faults"))
        return CheckFaults();
    if (argc == 2 && !strcmp(argv[1], "memory"))
        return CheckMemory();
    if (argc == 2 && !strcmp(argv[1], "process"))
        return CheckProcess();
    printf("usage: bench_check threads|faults|memory|process\n");
    return 2;
}
