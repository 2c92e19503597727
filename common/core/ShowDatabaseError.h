#pragma once

#include <QString>

#include <exception>

struct LockHolder;

// The one message box that reports a directory database that cannot be
// opened or written: "ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。" on two lines, OK, stop icon.
// When the database path is a server location with a password in it, the
// password box below stands in for it.
void ShowDatabaseError();

// The same report for a failure that was caught: a DatabaseError whose file
// is damaged shows showDatabaseDamaged's box instead, one of kind
// DriverMissing the box of showServerDriverMissing, one of kind NoAnswer
// showServerNotAnswering's, one whose login may not read the directory
// showDatabaseDenied's, anything else the box above,
// with a line for each login that holds what a write on a server waited for
// (lockHolderLine).
void ShowDatabaseError(const std::exception &failure);

// "このﾃﾞｰﾀﾍﾞｰｽを読む権限がありません。" on two lines, OK, stop icon: a server's
// login whose role lacks the viewers' grants. Both programs show it.
void showDatabaseDenied();

// Whether a caught failure is a DatabaseError whose login may not read the
// directory.
bool isDeniedDatabase(const std::exception &failure);

// "NAME が使用中です（ADDRESS、HH:MM から）", leaving out the address and
// the time where the server did not tell them (the address is empty for a
// local socket): a line of the lock box.
QString lockHolderLine(const LockHolder &holder);

// When failure is a DatabaseError of kind DriverMissing (a server location,
// and Qt's PostgreSQL driver is not installed), shows "ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰに接続
// できません。" and the package to install on two lines, OK, stop icon, and
// answers true; answers false and shows nothing for any other failure. Both
// programs show it.
bool showServerDriverMissing(const std::exception &failure);

// "ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙが壊れています。" on two lines, OK, stop icon: the file must be
// restored, waiting for another program does not help. Both programs show it.
void showDatabaseDamaged();

// A request the server gave no answer to within the deadline: shows
// "ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰが応答しません。", OK, stop icon, under the database error's
// title, and answers true; answers false and shows nothing for any other
// failure. The boxes above and the programs' own failure boxes give way to
// it, since waiting for the server is the remedy.
bool showServerNotAnswering(const std::exception &failure);
bool isServerNotAnswering(const std::exception &failure);

// Whether a caught failure is a DatabaseError whose file is damaged.
bool isDamagedDatabase(const std::exception &failure);

// A server location with a password written into it is refused before
// connecting ("Phone.ini" lies in a shared folder): shows "接続先にﾊﾟｽﾜｰﾄﾞは
// 書けません。" on two lines, OK, stop icon, and answers true; answers false
// and shows nothing for any other location.
bool showPasswordInLocationError(const QString &location);
