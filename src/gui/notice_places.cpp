// Lowest-free allocation of the notice places.
#include "gui/notice_places.h"

namespace pellwick::gui {

// Hands out the lowest free place from 1 to kCount; when all are taken, place 1 is shared and
// counts its holders, so it stays taken until each of them has released it.
int NoticePlaces::Take() {
    for (int place = 1; place <= kCount; ++place) {
        if (holders_[place - 1] == 0) {
            holders_[place - 1] = 1;
            return place;
        }
    }
    ++holders_[0];
    return 1;
}

void NoticePlaces::Release(int place) {
    if (place >= 1 && place <= kCount && holders_[place - 1] > 0) {
        --holders_[place - 1];
    }
}

bool NoticePlaces::IsTaken(int place) const {
    return place >= 1 && place <= kCount && holders_[place - 1] > 0;
}

NoticePlaces& SharedNoticePlaces() {
    static NoticePlaces places;
    return places;
}

}  // namespace pellwick::gui
