// Paging the category bar (arrows and swipe), paging and scrolling the item
// list, the input locks, and the ways out with their gates, fades and the
// once-a-day review prompt.
#include <vector>

#include "MakeUpStudioFixture.h"
#include "engine/platform/UserDefault.h"

using engine::Vec2;

class Navigation : public MakeUpStudio {
protected:
    // Waits until the bar has come to rest, because category taps are ignored while it slides. On
    // the last page the same tap leaves the studio instead of paging.
    void nextPage() {
        tapNode(view->bottom_next_btn);
        s().wait(1.05);
    }
    // True while the change of screen is running, so it has to be asked right after the tap; about
    // a second later the change is over and screenName() tells where it led.
    bool leaving() { return director().getTransition() != nullptr; }
    // The swipe zone's middle, in window coordinates.
    static constexpr float kSwipeY = 150;
};

// Twelve categories, two to a page, make pages 0 to 5. The bar moves 768 units a page, so page 5
// rests at x = -3840, and the next button appears there and nowhere before.
TEST_F(Navigation, ArrowsPageTheBarAndTheLastPageShowsTheNextButton) {
    ASSERT_NE(open(), nullptr);
    struct Expect {
        int page;
        std::uint8_t prev, next_btn;
    };
    for (Expect e : {Expect{1, 255, 0}, Expect{2, 255, 0}, Expect{3, 255, 0}, Expect{4, 255, 0}, Expect{5, 255, 255}}) {
        SCOPED_TRACE(e.page);
        nextPage();
        EXPECT_EQ(view->bar_page, e.page);
        EXPECT_FLOAT_EQ(view->bottom_bar->getPositionX(), -768.0f * static_cast<float>(e.page));
        EXPECT_EQ(view->bottom_prev_btn->getOpacity(), e.prev);
        EXPECT_EQ(view->next_btn->getOpacity(), e.next_btn);
        // The right arrow is not dimmed on the last page either, since there it leads on to the
        // dress-up studio.
        EXPECT_EQ(view->bottom_next_btn->getOpacity(), 255);
    }
    tapNode(view->bottom_prev_btn);  // page 4 hides the next button again
    s().wait(1.05);
    EXPECT_EQ(view->bar_page, 4);
    EXPECT_EQ(view->next_btn->getOpacity(), 0);
    for (int i = 0; i < 4; ++i) {
        tapNode(view->bottom_prev_btn);
        s().wait(1.05);
    }
    EXPECT_EQ(view->bar_page, 0);
    EXPECT_FLOAT_EQ(view->bottom_bar->getPositionX(), 0);
    EXPECT_EQ(view->bottom_prev_btn->getOpacity(), 150);
    tapNode(view->bottom_prev_btn);  // dimmed: nothing
    s().wait(1.05);
    EXPECT_EQ(view->bar_page, 0);
}

// Five percent of 768 is 38.4, so a drag of 38 units must be ignored and one of 39 must turn the
// page, in either direction.
TEST_F(Navigation, SwipeThresholdIsFivePercentOfTheVisibleWidth) {
    ASSERT_NE(open(), nullptr);
    ASSERT_FLOAT_EQ(view->visible_size.width, 768);
    s().drag(400, kSwipeY, 362, kSwipeY, 0.2);  // 38 units
    s().frames(2);
    EXPECT_EQ(view->bar_page, 0);
    // Without a running action the bar has not even begun to slide, which bar_page alone would not
    // show.
    EXPECT_EQ(view->bottom_bar->getNumberOfRunningActions(), 0u);
    s().drag(400, kSwipeY, 361, kSwipeY, 0.2);  // 39 units to the left
    s().frames(2);
    // The page number changes at once and the bar follows; its position can be checked after the
    // slide, hence the wait before the next line.
    EXPECT_EQ(view->bar_page, 1);
    s().wait(1.05);
    EXPECT_FLOAT_EQ(view->bottom_bar->getPositionX(), -768);
    s().drag(300, kSwipeY, 339, kSwipeY, 0.2);  // 39 units to the right: back
    s().wait(1.05);
    EXPECT_EQ(view->bar_page, 0);
    EXPECT_FLOAT_EQ(view->bottom_bar->getPositionX(), 0);
}

// There is no page before the first, so this swipe moves nothing, yet it still takes the bar. It
// stays active for as long as the finger is down, however long that is, and the release starts the
// lock tested below.
TEST_F(Navigation, SwipeRightOnTheFirstPageKeepsTheBarLocked) {
    ASSERT_NE(open(), nullptr);
    s().down(300, kSwipeY);
    s().frames(1);
    s().move(400, kSwipeY);
    s().frames(30);
    EXPECT_TRUE(view->swipe_active);
    EXPECT_EQ(view->bar_page, 0);
    s().up(400, kSwipeY);
    s().frames(1);
    EXPECT_FALSE(view->swipe_active);
    // Locked for a second after the finger lifts: a category tap is ignored.
    s().wait(0.5);
    tapNode(view->bottom_item[2]);
    EXPECT_EQ(view->selected_category, 1);
    s().wait(0.6);
    tapNode(view->bottom_item[2]);
    EXPECT_EQ(view->selected_category, 2);
}

// The first tap comes 0.3 s into the slide and must be lost; 0.8 s later the bar is at rest and
// the same button works.
TEST_F(Navigation, CategoryTapWhileTheBarSlidesIsIgnored) {
    ASSERT_NE(open(), nullptr);
    tapNode(view->bottom_next_btn);
    s().wait(0.3);
    tapNode(view->bottom_item[3]);  // where it is while the bar slides
    EXPECT_EQ(view->selected_category, 1);
    s().wait(0.8);
    tapNode(view->bottom_item[3]);
    EXPECT_EQ(view->selected_category, 3);
    // Tapping the selected category again does nothing: its button is never idle.
    const auto mark = audioMark();
    // Silence is the evidence here: the category stays 3 either way, so only a sound could show
    // that the tap was taken.
    tapNode(view->bottom_item[3]);
    EXPECT_TRUE(effectsSince(mark).empty());
}

TEST_F(Navigation, ListArrowsPageTheListAndDimAtTheEnds) {
    ASSERT_NE(open(), nullptr);
    struct Expect {
        int page;
        float percent;  // below 0: past the end, where the scroll view settles it
        std::uint8_t up, down;
    };
    // The 21-item lists, and the nose ring's 41: 9 % a page, the last asking for 108.
    std::vector<Expect> longSteps;
    // Pages 1 to 11 reach 9 to 99 percent, so both arrows stay lit even at 99. Page 12 would be
    // 108, past the end, and dims the down arrow; its -1 skips the position check.
    for (int p = 1; p <= 11; ++p) longSteps.push_back({p, 9.0f * static_cast<float>(p), 255, 255});
    longSteps.push_back({12, -1, 255, 150});
    struct List {
        int category;
        float range;  // content height less the view's 500
        std::vector<Expect> steps;
    };
    const List lists[] = {{1,
                           2220,
                           {{1, 18, 255, 255},
                            {2, 36, 255, 255},
                            {3, 55, 255, 255},
                            {4, 73, 255, 255},
                            {5, 91, 255, 255},
                            {6, 100, 255, 150}}},
                          {9, 4810, longSteps}};
    for (const List& list : lists) {
        SCOPED_TRACE(list.category);
        // Category 1 is selected from the start, and tapping a selected category does nothing.
        if (list.category != 1) selectCategory(list.category);
        for (const Expect& e : list.steps) {
            SCOPED_TRACE(e.page);
            tapNode(view->side_down_btn);
            s().wait(1.1);
            EXPECT_EQ(view->side_page, e.page);
            if (e.percent >= 0) {
                // The container starts at y = -range at the top of the list and reaches 0 at its
                // end. For hair at 18 percent: -2220 * (1 - 0.18) = -1820.4.
                EXPECT_NEAR(view->item_scroll->getInnerContainerPosition().y, -list.range * (1 - e.percent / 100),
                            1.0);
            }
            EXPECT_EQ(view->side_up_btn->getOpacity(), e.up);
            EXPECT_EQ(view->side_down_btn->getOpacity(), e.down);
        }
        const int last = list.steps.back().page;
        // At the end the down arrow must leave the page as it is, and one tap on the up arrow must
        // go back exactly one page, so the ignored tap was not counted.
        tapNode(view->side_down_btn);  // dimmed
        s().wait(1.1);
        EXPECT_EQ(view->side_page, last);
        tapNode(view->side_up_btn);
        s().wait(1.1);
        EXPECT_EQ(view->side_page, last - 1);
    }
}

TEST_F(Navigation, DraggingTheListLocksTapsForHalfASecondAfterTheLastScroll) {
    ASSERT_NE(open(), nullptr);
    // Drag the list up by 200 units, then hold still so nothing glides on.
    const Vec2 from = worldOf(view->ThumbsOf(1)[3]);
    s().down(from.x, from.y);
    s().frames(1);
    // Small steps, one a frame, make this a drag and not a jump; the still frames after it let the
    // speed die, so the release adds no scrolling that would prolong the lock.
    for (int k = 1; k <= 20; ++k) {
        s().move(from.x, from.y + 10.0f * static_cast<float>(k));
        s().frames(1);
    }
    s().frames(12);
    s().up(from.x, from.y + 200);
    s().frames(1);
    // The lock is looked for as an action running on the background sprite.
    EXPECT_GT(view->bg_sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(WhichHairSelect, 1);  // the drag's own end picked nothing
    // 0.3 s after the last move: still locked.
    s().frames(3);
    tapNode(view->ThumbsOf(1)[5]);
    EXPECT_EQ(WhichHairSelect, 1);
    // Brings the time since the last scroll past half a second, so the very tap that was refused
    // now picks hair 5.
    s().wait(0.4);
    tapNode(view->ThumbsOf(1)[5]);
    EXPECT_EQ(WhichHairSelect, 5);
}

// Sets the container's position and calls scrollEvent() directly, so that exact positions can be
// tested without a finger or any gliding. The handler also looks at touch_location, which
// therefore has to be set by hand.
TEST_F(Navigation, ScrollPositionSetsTheListPage) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        float y;
        int page;
        std::uint8_t up, down;
    };
    struct List {
        // The order matters: the last row of either list returns to the very top and expects the
        // page of the row before it, 5 or 11, with the arrows unchanged.
        int category;
        std::vector<Case> cases;  // in order: each starts where the one before left the page
    };
    // A position that meets no threshold (the very top of a list) keeps the page.
    const List lists[] = {
        {1,
         {{-2131, 0, 150, 255},
          {-1700, 1, 255, 255},
          {-950, 2, 255, 255},
          {-480, 4, 255, 255},
          {-50, 5, 255, 150},
          {-2220, 5, 255, 150}}},
        {9,
         {{-4721, 0, 150, 255},
          {-4338, 1, 255, 255},
          {-3000, 4, 255, 255},
          {-2000, 6, 255, 255},
          {-1000, 9, 255, 255},
          {-835, 10, 255, 255},
          {-400, 11, 255, 150},
          {-4810, 11, 255, 150}}},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.category);
        if (list.category != 1) {
            s().wait(0.6);  // the last scroll's lock
            selectCategory(list.category);
            // Stops the test if the tap was lost to the lock, because the rows below would then be
            // measured against the wrong list.
            ASSERT_EQ(view->selected_category, list.category);
        }
        view->touch_location = Vec2(700, 600);  // over the list
        for (const Case& c : list.cases) {
            SCOPED_TRACE(c.y);
            view->item_scroll->setInnerContainerPosition(Vec2(0, c.y));
            view->scrollEvent(view->item_scroll, engine::ScrollView::EventType::SCROLLING);
            EXPECT_EQ(view->side_page, c.page);
            EXPECT_EQ(view->side_up_btn->getOpacity(), c.up);
            EXPECT_EQ(view->side_down_btn->getOpacity(), c.down);
        }
    }
    // Outside the list nothing changes.
    view->touch_location = Vec2(300, 600);
    view->item_scroll->setInnerContainerPosition(Vec2(0, -1700));
    view->scrollEvent(view->item_scroll, engine::ScrollView::EventType::SCROLLING);
    EXPECT_EQ(view->side_page, 11);
}

// At opacity 0 the button still has its place in the window, so the first tap lands on it and must
// be refused for its opacity.
TEST_F(Navigation, NextButtonWorksOnlyWhenShown) {
    ASSERT_NE(open(), nullptr);
    tapNode(view->next_btn);
    s().frames(2);
    EXPECT_FALSE(leaving());
    for (int i = 0; i < 5; ++i) nextPage();
    ASSERT_EQ(view->next_btn->getOpacity(), 255);
    const auto mark = audioMark();
    tapNode(view->next_btn);
    EXPECT_TRUE(leaving());
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Other button.mp3"});
    s().wait(1.1);
    EXPECT_EQ(screenName(), "DressUpView");
}

TEST_F(Navigation, LastPagesRightArrowAndSwipeLeaveForTheDressUpStudio) {
    // Both ways out start from the last page in a session of their own. Without the reset at the
    // end, open() would reuse the old session, and the count of one prompt would include the first
    // round's.
    for (bool swipe : {false, true}) {
        SCOPED_TRACE(swipe);
        ASSERT_NE(open(), nullptr);
        for (int i = 0; i < 5; ++i) nextPage();
        EXPECT_EQ(view->bottom_next_btn->getOpacity(), 255);
        if (swipe) {
            s().drag(500, kSwipeY, 400, kSwipeY, 0.2);
        } else {
            tapNode(view->bottom_next_btn);
        }
        s().frames(1);
        EXPECT_TRUE(leaving());
        EXPECT_EQ(reviewPrompts(), 1);
        s().wait(1.1);
        EXPECT_EQ(screenName(), "DressUpView");
        session.reset();
    }
}

TEST_F(Navigation, MenuButtonLeavesForTheLevelSelection) {
    ASSERT_NE(open(), nullptr);
    const auto mark = audioMark();
    tapNode(view->menu_btn);
    EXPECT_TRUE(leaving());
    EXPECT_FALSE(director().getEventDispatcher()->isDelivering());
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Other button.mp3"});
    // Leaving through the menu does not ask for a review, unlike the ways that lead on to the
    // dress-up studio.
    EXPECT_EQ(reviewPrompts(), 0);
    s().wait(1.1);
    EXPECT_EQ(screenName(), "LevelScreen");
}

// The day of the month at creation is compared with the stored one; a difference prompts and
// stores the new day. Created on day 5 with 5 stored, the view does not prompt even when left on
// day 6; created on day 6 with 0 stored, it prompts and stores 6 although it is left on day 5.
TEST_F(Navigation, ReviewPromptOncePerDayOfMonthTakenAtCreation) {
    struct Case {
        const char* created;
        const char* left;
        int stored;
        int prompts;
        int storedAfter;
    };
    for (Case c : {Case{"2026-04-05", "2026-04-05", 5, 0, 5}, Case{"2026-04-06", "2026-04-06", 5, 1, 6},
                   Case{"2026-05-05", "2026-05-06", 5, 0, 5}, Case{"2026-04-06", "2026-04-05", 0, 1, 6}}) {
        SCOPED_TRACE(std::string(c.created) + " " + c.left);
        SessionOptions options;
        options.date = c.created;
        start(options);
        // Has to lie between start(), which provides the session, and open(), as the view reads
        // the stored day when it is created.
        engine::UserDefault::getInstance()->setIntegerForKey("display_rate_popup", c.stored);
        ASSERT_NE(open(), nullptr);
        // Changes the date under a view that already exists, which separates the day of creation
        // from the day of leaving.
        s().setDate(c.left);
        for (int i = 0; i < 5; ++i) nextPage();
        tapNode(view->next_btn);
        EXPECT_EQ(reviewPrompts(), c.prompts);
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("display_rate_popup"), c.storedAfter);
        session.reset();
    }
}
