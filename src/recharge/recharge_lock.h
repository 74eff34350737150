#pragma once

// One lock for the slot table's tracking fields and the recharge tracking tables. It is
// never held across a call into the host.
void InitRechargeLock();
void EnterRechargeLock();
void LeaveRechargeLock();
