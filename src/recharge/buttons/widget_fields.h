#pragma once
#include <cstdint>

// Fields of the host's button objects, each read only once found readable.
constexpr uint32_t kWidgetSlashPath = 8;
constexpr uint32_t kWidgetSlashPathBytes = 48;
constexpr uint32_t kWidgetEnabled = 0x208;
constexpr uint32_t kWidgetVisible = 0x209;
constexpr uint32_t kWidgetPicture = 0xDC8;
constexpr uint32_t kWidgetIdentification = 0xDD0;
constexpr uint32_t kControlWidget = 0x28;
constexpr uint32_t kControlAbility = 0x74;
constexpr uint32_t kControlOwnerKind = 0x2A8;
constexpr uint32_t kControlOwners = 0x2AC;

// The word or byte at object + offset, or `otherwise` when unreadable or object is null.
uint32_t ReadHostWord(const void *object, uint32_t offset, uint32_t otherwise = 0);
uint8_t ReadHostByte(const void *object, uint32_t offset, uint8_t otherwise = 0);
void *ReadHostPointer(const void *object, uint32_t offset);
// The widget's identification path, 16 bytes readable and beginning with "/", copied into
// `out` (64 bytes, cut there). False when it fails those tests.
bool ReadIdentificationPath(const void *widget, char out[64]);
// The widget's slash path and its relative dot form (64 bytes each): 48 readable bytes
// holding a NUL, first character "/".
bool ReadButtonPaths(const void *widget, char slash[64], char dot[64]);
