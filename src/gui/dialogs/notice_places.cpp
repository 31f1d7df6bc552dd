// Lowest-free allocation of the notice places.
#include "gui/dialogs/notice_places.h"

namespace pellwick::gui {

// Counts the holders of each place, with place n at index n - 1, so HoldersOf needs a place
// already known to be 1 to 10; each Take is to be matched by one Release.
int& NoticePlaces::HoldersOf(int place) {
    return holders_[static_cast<std::size_t>(place - 1)];
}

int NoticePlaces::HoldersOf(int place) const {
    return holders_[static_cast<std::size_t>(place - 1)];
}

int NoticePlaces::Take() {
    for (int place = 1; place <= kCount; ++place) {
        if (HoldersOf(place) == 0) {
            HoldersOf(place) = 1;
            return place;
        }
    }
    // With all ten taken, place 1 goes from one holder to two.
    ++HoldersOf(1);
    return 1;
}

void NoticePlaces::Release(int place) {
    if (place >= 1 && place <= kCount && HoldersOf(place) > 0) {
        --HoldersOf(place);
    }
}

bool NoticePlaces::IsTaken(int place) const {
    return place >= 1 && place <= kCount && HoldersOf(place) > 0;
}

NoticePlaces& SharedNoticePlaces() {
    static NoticePlaces places;
    return places;
}

}  // namespace pellwick::gui
