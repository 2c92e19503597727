#pragma once

#include <QString>

// The one message box that reports a directory database that cannot be
// opened or written: "ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。" on two lines, OK, stop icon.
// When the database path is a server location with a password in it, the
// password box below stands in for it.
void ShowDatabaseError();

// A server location with a password written into it is refused before
// connecting ("Phone.ini" lies in a shared folder): shows "接続先にﾊﾟｽﾜｰﾄﾞは
// 書けません。" on two lines, OK, stop icon, and answers true; answers false
// and shows nothing for any other location.
bool ShowPasswordInLocationError(const QString &location);
