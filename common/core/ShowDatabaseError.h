#pragma once

// The one message box that reports a directory database that cannot be
// opened or written: "ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。" on two lines, OK, stop icon.
void ShowDatabaseError();
