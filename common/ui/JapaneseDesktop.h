#pragma once

// Everything a program of this system sets up once so that what the toolkit
// draws itself reads as the rest of its Japanese windows: the gothic font
// substitutions, the gothic font for message boxes and menus, and the
// toolkit's own texts ("はい", "いいえ", "キャンセル") in Japanese when the
// translation is installed. Call after the QApplication exists.
void installJapaneseDesktop();
