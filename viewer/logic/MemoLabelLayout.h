#pragma once

namespace phone {

// The heights of the memo window's name and number labels, in pixels, when
// their texts are shown whole.
struct MemoLabelHeights {
    int name = 0;
    int number = 0;
    // How much taller than designed each label is.
    int extraName = 0;
    int extraNumber = 0;
    // How much taller than designed the window becomes.
    int growth() const { return extraName + extraNumber; }
};

// A label keeps its designed height while its text fits and grows to the
// height its whole text takes when it does not; the window grows by as much,
// up to room (what the screen has beside the designed window). Past that the
// labels share room: one whose text needs no more than half of it gets what
// it needs and the other the rest, else each gets half, and they scroll.
MemoLabelHeights memoLabelHeights(int designedName, int neededName, int designedNumber, int neededNumber, int room);

} // namespace phone
