/*
 * Takes a copy of the values in force, lets the file watch overwrite a second copy, and publishes
 * that copy only when the file was read again. The old copy is then compared with the new one to
 * decide what the drawing must be told.
 */
#include "recharge/settings_edits.h"

#include <windows.h>

#include "recharge/number_drawing.h"
#include "recharge/settings_file_watch.h"
#include "recharge/settings_in_force.h"
#include "startup/text_log.h"

RechargeSettings SettingsForUpdate()
{
    RechargeSettings before = RechargeSettingsInForce();
    RechargeSettings edited = before;
    if (!RechargeSettingsReRead(GetTickCount(), &edited))
        return before;
    PublishRechargeSettings(edited);
    RechargeLogWrite("Quellin.ini re-read: Enabled=%d DigitSize=%d Color=%06lX Trace=%d SoonSeconds=%d SoonColor=%06lX "
                     "MinSeconds=%d",
                     static_cast<int>(edited.enabled), static_cast<int>(edited.digitSize),
                     static_cast<unsigned long>(edited.color), static_cast<int>(edited.trace),
                     static_cast<int>(edited.soonSeconds), static_cast<unsigned long>(edited.soonColor),
                     static_cast<int>(edited.minSeconds));
    if (edited.digitSize != before.digitSize || edited.color != before.color || edited.soonColor != before.soonColor)
        NoteCopySettingsChanged();
    // Only the step from on to off hides the numbers; a later edit that leaves Enabled at 0 does
    // not hide them again.
    if (before.enabled && !edited.enabled)
        HideEveryNumber(edited);
    return edited;
}
