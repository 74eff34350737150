#pragma once
#include <cstdint>

// The match core's own thread: installs the simulation hooks once and ends.
unsigned long __stdcall MatchHookThread(void *);

// Entered from the hooked places (the entries are in the stubs); they keep the match state.
extern "C" {
void HandleSimulate(void *world);
void HandleSimulatePre(void *world);
void HandleMatchEnd();
void HandleSetGameOver();
void HandleEndScript();
void OnLoadingScreen();

// Where each hook continues: what its place held before.
extern uint32_t g_simulatePrevious;
extern uint32_t g_simulatePrePrevious;
extern uint32_t g_matchEndPrevious;
extern uint32_t g_setGameOverPrevious;
extern uint32_t g_endScriptPrevious;
extern uint32_t g_loadingScreenTrampoline;

// The hook entries, as the host's code reaches them.
void OnSimulate();
void OnSimulatePre();
void OnMatchEnd();
void OnSetGameOver();
void OnEndScript();
void LoadingScreenStub();
}
