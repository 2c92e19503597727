#pragma once

#include <QString>

class QPlainTextEdit;

// Keeps a memo box (a QPlainTextEdit holding memoForBox text) within
// MemoMaxLength characters as the memo column counts them, a line break as
// CR LF: what is typed, pasted or dropped past the limit is cut off where the
// limit falls, with the system beep (one undo takes back both).
void limitMemoLength(QPlainTextEdit *box);

// Shows a memo read from the directory in the box, whole even when another
// tool stored it longer than the limit: only the user's additions are cut.
void setMemoBoxText(QPlainTextEdit *box, const QString &text);
