#pragma once

#include <exception>

// The one message box that reports a directory database that cannot be
// opened or written: "ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。" on two lines, OK, stop icon.
void ShowDatabaseError();

// The same report for a failure that was caught: a DatabaseError whose file
// is damaged shows ShowDatabaseDamaged's box instead, anything else the box
// above.
void ShowDatabaseError(const std::exception &failure);

// "ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙが壊れています。" on two lines, OK, stop icon: the file must be
// restored, waiting for another program does not help. Both programs show it.
void ShowDatabaseDamaged();

// Whether a caught failure is a DatabaseError whose file is damaged.
bool isDamagedDatabase(const std::exception &failure);
