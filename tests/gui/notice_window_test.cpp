// The passing notice: stacking places, placement, window kind and the fade that frees the place.
#include "gui/dialogs/notice_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <chrono>
#include <vector>

#include "gui/dialogs/notice_places.h"

namespace pellwick::gui {
namespace {

using namespace std::chrono_literals;

// The tests go from the numbered places through the geometry computed from a place to the notice
// window that holds one. A notice takes a place when shown, sits at the height that place gives,
// and hands it back when it is destroyed, whether by its fade or by a plain delete. The
// NoticePlaces object is passed in by reference and has to outlive the notices using it, which is
// why each test declares it first.
TEST(NoticePlaces, TakesTheLowestFreePlaceAndSharesPlaceOneWhenAllAreTaken) {
    NoticePlaces places;
    for (int expected = 1; expected <= 10; ++expected) {
        EXPECT_EQ(places.Take(), expected);
    }
    EXPECT_EQ(places.Take(), 1) << "the eleventh notice shares place 1";

    places.Release(5);
    places.Release(7);
    EXPECT_FALSE(places.IsTaken(5));
    // Places 5 and 7 are both free, and the lower one wins regardless of the order in which they
    // were released.
    EXPECT_EQ(places.Take(), 5) << "the lowest free place comes first";
    EXPECT_EQ(places.Take(), 7);

    // Place 1 was taken twice, by the first and the eleventh notice, so it takes two releases to
    // free it. A plain taken flag would report it free after the first.
    places.Release(1);
    EXPECT_TRUE(places.IsTaken(1)) << "place 1 still holds the eleventh notice";
    places.Release(1);
    EXPECT_FALSE(places.IsTaken(1));
    EXPECT_EQ(places.Take(), 1);
}

TEST(NoticePlaces, ReleasingAFreeOrUnknownPlaceChangesNothing) {
    NoticePlaces places;
    // Place 3 is free, and 0 and 11 lie just outside the range 1 to 10; none of the three calls
    // may disturb the places handed out next.
    places.Release(3);
    places.Release(0);
    places.Release(11);
    EXPECT_EQ(places.Take(), 1);
    EXPECT_EQ(places.Take(), 2);
}

// The width is the text's right edge plus 50, but at least 110; the left edge is the work area's
// right end minus 50 minus the width; the top is its bottom minus 30 times (place + 1). For text
// edge 200 and place 1 that gives 250, 1280 - 50 - 250 = 980 and 770 - 60 = 710. On the second
// screen the right end is 1280 + 1024 = 2304, so the left edge is 2304 - 50 - 110 = 2144.
TEST(NoticeGeometry, WidthRightMarginAndStackedTops) {
    struct Case {
        const char* name;
        QRect workArea;
        int textRightEdge;
        int place;
        QRect expected;
    };
    const Case cases[] = {
        {"short text keeps the minimum width", {0, 0, 1280, 770}, 40, 1, {1120, 710, 110, kNoticeHeight}},
        {"width is the text's right edge + 50", {0, 0, 1280, 770}, 200, 1, {980, 710, 250, kNoticeHeight}},
        {"exactly 60 gives 110", {0, 0, 1280, 770}, 60, 2, {1120, 680, 110, kNoticeHeight}},
        {"place 10", {0, 0, 1280, 770}, 40, 10, {1120, 440, 110, kNoticeHeight}},
        {"second screen", {1280, 0, 1024, 738}, 40, 1, {2144, 678, 110, kNoticeHeight}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeGeometry(c.workArea, c.textRightEdge, c.place), c.expected) << c.name;
    }
}

TEST(NoticeWindow, IsABorderlessToolWindowOnTopThatTakesNoFocus) {
    NoticePlaces places;
    // The hold time of an hour keeps the fade from starting while the window is examined.
    QPointer<NoticeWindow> notice = NoticeWindow::Show("Snapshot saved", {1h, 10ms, 3}, places);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
    const Qt::WindowFlags flags = notice->windowFlags();
    // The window type is a value spread over several bits, so it is masked out and compared whole;
    // the hints that follow are single bits.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(notice->Text(), "Snapshot saved");
    EXPECT_GE(notice->width(), 110);

    // Within the hold time it stays fully opaque.
    QTest::qWait(50);
    EXPECT_EQ(notice->Alpha(), 255);
    EXPECT_EQ(notice->windowOpacity(), 1.0);
    // The delete skips the fade, so the place must be freed by the destruction itself and not by
    // the end of the fade.
    delete notice;
    EXPECT_FALSE(places.IsTaken(1)) << "a notice frees its place when it goes";
}

TEST(NoticeWindow, FadesOutClosesAndFreesItsPlace) {
    NoticePlaces places;
    std::vector<int> alphas;
    // The notice destroys itself at the end of the fade, and QPointer then turns null, which is
    // how the wait below notices it. Steps of 51 take the opacity from 255 through 204, 153, 102
    // and 51 to 0.
    QPointer<NoticeWindow> notice = NoticeWindow::Show("Snapshot saved", {20ms, 1ms, 51}, places);
    EXPECT_TRUE(places.IsTaken(1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!notice) {
                return true;
            }
            // Only changes are recorded, so neighbouring entries differ. The polling may miss a
            // step, so the checks below ask for falling multiples of 51 and not for a complete
            // series.
            if (alphas.empty() || alphas.back() != notice->Alpha()) {
                alphas.push_back(notice->Alpha());
            }
            return false;
        },
        5000))
        << "the notice never closed";
    EXPECT_FALSE(places.IsTaken(1));
    ASSERT_FALSE(alphas.empty());
    EXPECT_EQ(alphas.front(), 255);
    for (std::size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_LT(alphas[i], alphas[i - 1]);
        EXPECT_EQ(alphas[i] % 51, 0) << "opacity drops by whole steps";
    }
}

TEST(NoticeWindow, ElevenNoticesStackAndTheEleventhSharesPlaceOne) {
    NoticePlaces places;
    std::vector<QPointer<NoticeWindow>> notices;
    notices.reserve(11);
    for (int i = 0; i < 11; ++i) {
        notices.emplace_back(NoticeWindow::Show(QString("notice %1").arg(i), {1h, 10ms, 3}, places));
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(notices[static_cast<std::size_t>(i)]->Place(), i + 1);
    }
    EXPECT_EQ(notices[10]->Place(), 1);
    EXPECT_EQ(notices[10]->y(), notices[0]->y());
    // Each higher place lies 30 pixels further up the screen, and y grows downwards, so the lower
    // place has the larger y.
    EXPECT_EQ(notices[0]->y() - notices[1]->y(), 30);

    // This frees place 3 in the middle of the stack, and the next notice fills the gap instead of
    // going on top.
    delete notices[2];
    QPointer<NoticeWindow> next = NoticeWindow::Show("next", {1h, 10ms, 3}, places);
    EXPECT_EQ(next->Place(), 3);
    delete next;
    // The entry at index 2 is already null and deleting it does nothing. Place 1 becomes free only
    // when both the first and the eleventh notice are gone.
    for (auto& notice : notices) {
        delete notice;
    }
    for (int place = 1; place <= NoticePlaces::kCount; ++place) {
        EXPECT_FALSE(places.IsTaken(place)) << place;
    }
}

}  // namespace
}  // namespace pellwick::gui
