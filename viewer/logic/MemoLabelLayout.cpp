#include "viewer/logic/MemoLabelLayout.h"

#include <algorithm>

namespace phone {

MemoLabelHeights memoLabelHeights(int designedName, int neededName, int designedNumber, int neededNumber, int room)
{
    int extraName = std::max(0, neededName - designedName);
    int extraNumber = std::max(0, neededNumber - designedNumber);
    room = std::max(0, room);
    if (extraName + extraNumber > room) {
        const int half = room / 2;
        if (extraName <= half) {
            extraNumber = room - extraName;
        } else if (extraNumber <= half) {
            extraName = room - extraNumber;
        } else {
            extraName = half;
            extraNumber = room - half;
        }
    }
    MemoLabelHeights heights;
    heights.extraName = extraName;
    heights.extraNumber = extraNumber;
    heights.name = designedName + extraName;
    heights.number = designedNumber + extraNumber;
    return heights;
}

} // namespace phone
