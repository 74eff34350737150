#pragma once

// The two logs beside the library. Each line is opened, written and closed on its
// own, so lines from several threads never share a handle; a log that cannot be
// opened loses the line and nothing else happens.
void SetRechargeLogPaths(const wchar_t *directory);
void SetMatchLogPath(const wchar_t *path);

// Moves a Quellin.log above 1 MiB to Quellin.log.old, replacing an older one.
void RotateRechargeLog();

void RechargeLogWrite(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));
void MatchLogWrite(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));
