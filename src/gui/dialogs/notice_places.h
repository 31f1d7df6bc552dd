// The ten stacking places of the passing notices, shared by every notice of the process.
#pragma once

#include <array>

namespace pellwick::gui {

class NoticePlaces {
  public:
    static constexpr int kCount = 10;

    // The lowest free place 1..10; place 1, shared, when all are taken.
    int Take();
    // Frees one holder of the place; a place two notices share stays taken until both are gone.
    void Release(int place);
    bool IsTaken(int place) const;

  private:
    // Places count from 1.
    int& HoldersOf(int place);
    int HoldersOf(int place) const;

    std::array<int, kCount> holders_{};
};

// The process's places; touched on the user-interface thread only.
NoticePlaces& SharedNoticePlaces();

}  // namespace pellwick::gui
