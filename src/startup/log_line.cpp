#include "startup/log_line.h"

void WriteLogLine(FILE *file, LocalTimeOfDay time, const char *format, va_list args)
{
    fprintf(file, "%02d:%02d:%02d ", time.hour, time.minute, time.second);
    vfprintf(file, format, args);
    fputc('\n', file);
}

bool RotationDue(unsigned long sizeHigh, unsigned long sizeLow)
{
    return sizeHigh != 0 || sizeLow > 1048576UL;
}
