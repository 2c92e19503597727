#pragma once

class QMenuBar;

// A menu bar reached from the keyboard shows where it stands: the entry the
// keys are on is drawn as the mouse's pressed entry is (the style draws it
// only while its menu is open), and F10 reaches the bar as Alt does.
// The bar must already be in its window.
void reachBarFromKeyboard(QMenuBar &bar);
