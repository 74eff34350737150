#pragma once
#include <cstdint>

#if defined(_WIN32)
#define QUELLIN_CDECL __cdecl
#else
#define QUELLIN_CDECL
#endif

// The record that the add-ons of the family in one process share: a version word and
// eight operations in the C calling convention, at fixed offsets (36 bytes on 32-bit).
struct MatchCoreRecord {
    int32_t version;
    int32_t(QUELLIN_CDECL *isLoading)();
    int32_t(QUELLIN_CDECL *isOnline)();
    int32_t(QUELLIN_CDECL *isRunning)();
    uint32_t(QUELLIN_CDECL *gameTimeMs)();
    int32_t(QUELLIN_CDECL *tickCount)();
    float(QUELLIN_CDECL *msPerTick)();
    void(QUELLIN_CDECL *drawThroughDirect3D)(void *request);
    void(QUELLIN_CDECL *showClock)(const wchar_t *settingsPath, const wchar_t *logPath);
};

constexpr int32_t kMatchCoreVersion = 2;
constexpr int kMatchCoreOperations = 8;
