/*
 * Gives a button update the values in force, or those of an edited file once they are published.
 */
#include "recharge/settings/settings_edits.h"

#include <windows.h>

#include "recharge/settings/settings_file_watch.h"
#include "recharge/settings/settings_in_force.h"
#include "startup/text_log.h"

RechargeSettings SettingsForUpdate()
{
    RechargeSettings before = RechargeSettingsInForce();
    RechargeSettings edited = before;
    // Without a new read the copy taken above is returned, so one update works with one set of
    // values throughout.
    if (!RechargeSettingsReRead(GetTickCount(), &edited))
        return before;
    // Published before the log line and the return, so other threads can pick up the same values
    // this update uses.
    PublishRechargeSettings(edited);
    RechargeLogWrite("Quellin.ini re-read: Enabled=%d DigitSize=%d Color=%06lX Trace=%d SoonSeconds=%d SoonColor=%06lX "
                     "MinSeconds=%d TenthsSeconds=%d SoonSize=%d",
                     static_cast<int>(edited.enabled), static_cast<int>(edited.digitSize),
                     static_cast<unsigned long>(edited.color), static_cast<int>(edited.trace),
                     static_cast<int>(edited.soonSeconds), static_cast<unsigned long>(edited.soonColor),
                     static_cast<int>(edited.minSeconds), static_cast<int>(edited.tenthsSeconds),
                     static_cast<int>(edited.soonSize));
    return edited;
}
