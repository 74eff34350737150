#pragma once
#include <cstdint>

// What the host does during its own update of one ability button: its SetProgress calls on
// that button's widget and the reasons it gives. Armed, filled and read on the HUD thread.
struct UpdateWatch {
    void *watched;       // the widget being updated; null outside an ability button update
    int32_t calls;
    float lastCallShare; // -1 = none
    float maxShare;      // highest share strictly between 0 and 0.999
};

struct ReasonList {
    int32_t count;       // -1 = not reported
    uint32_t codes[16];
};

constexpr int32_t kMaxReasonCodes = 64;

// A SetProgress call on the watched widget.
void WatchSetProgress(UpdateWatch &watch, float share);

extern UpdateWatch g_updateWatch;
extern ReasonList g_reasonList;
