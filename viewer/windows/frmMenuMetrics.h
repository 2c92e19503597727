#pragma once

namespace phone {

// Places inside a menu window shared by its filling and its row handling,
// in twips unless they say otherwise.
namespace menu_metrics {

inline constexpr int Border = 1;       // pixels of the thin frame around the rows
inline constexpr int WheelRows = 3;    // rows a notch of the wheel scrolls
inline constexpr int WheelNotch = 120; // the toolkit's angle of one notch
inline constexpr int NoteLeft = 40;
inline constexpr int NoteSize = 225;
inline constexpr int ParentWidth = 120;
inline constexpr int SeparatorLeft = 20;
inline constexpr int SeparatorRightGap = 50;

} // namespace menu_metrics

} // namespace phone
