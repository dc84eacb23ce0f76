// Hide/show-all, done into finished mode, the background cycle, the review
// prompt, the particle picker, more apps and the ways out.
#include "DressUpStudioFixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/UserDefault.h"

using engine::Vec2;

// Drives the studio's buttons with taps and waits, then checks the state each timed step leaves.
// Many delays are tested from both sides, once just before they end and once just after, so the
// waits within a test add up and changing one shifts every later check. The background, particle
// and more-apps tests call finish() first, because those buttons grow only in finished mode.
// Sounds and host calls are read from records, counted from a mark taken before the tap.
class Navigation : public DressUpStudio {
protected:
    // Counts from the start of the record, so the number adds up over all visits in one session.
    int reviewPrompts() { return static_cast<int>(hostSince(0, "reviewPrompt").size()); }
    int storedDay() { return engine::UserDefault::getInstance()->getIntegerForKey("display_rate_popup", 0); }
};

TEST_F(Navigation, HideAllTogglesTheBarSliderAndItselfAndIsGuarded) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    const Vec2 bar = v.bottom_bar->getPosition(), toggle = v.hideall_btn->getPosition();
    tapAndWait(v.hideall_btn, 0.75);
    // The background's opacity doubles as the state: 254 while the bar is hidden, 255 while it is
    // shown.
    EXPECT_EQ(v.bottom_bar_bg->getOpacity(), 254);
    EXPECT_NEAR(v.bottom_bar->getPositionY(), bar.y - 2024, 1e-3);
    EXPECT_NEAR(v.hue_slider->getPositionX(), 65 - 2024, 1e-3);
    EXPECT_NEAR(v.hideall_btn->getPositionY(), toggle.y - 130, 1e-3);
    EXPECT_FLOAT_EQ(v.hideall_btn->getScaleX(), 1.05f);  // the bar pulse ends on its stretch
    tapAndWait(v.hideall_btn, 0.75);
    EXPECT_EQ(v.bottom_bar_bg->getOpacity(), 255);
    EXPECT_NEAR(v.bottom_bar->getPositionY(), bar.y, 1e-3);
    EXPECT_NEAR(v.hue_slider->getPositionX(), 65, 1e-3);
    EXPECT_NEAR(v.hideall_btn->getPositionY(), toggle.y, 1e-3);

    // Ignored while the bar slides, and while a panel is open.
    tapNode(v.hideall_btn);
    // Short of the 0.75 s a full slide is given above, so the next two taps land in mid-movement.
    s().wait(0.3);
    tapNode(v.hideall_btn);  // the toggle itself is still busy
    tapNode(v.bottom_item[1]);  // the bar is sliding
    s().wait(0.5);
    // Still 254: had the second tap counted, the bar would be on its way back at 255.
    EXPECT_EQ(v.bottom_bar_bg->getOpacity(), 254);
    EXPECT_FALSE(v.dress_panel_open);
    // Brings the bar back first, as the category button is out of reach while it is hidden.
    tapAndWait(v.hideall_btn, 0.75);
    openCategory(1);
    tapAndWait(v.hideall_btn, 0.75);
    EXPECT_EQ(v.bottom_bar_bg->getOpacity(), 255);
    EXPECT_NEAR(v.hue_slider->getPositionX(), 65, 1e-3);
}

TEST_F(Navigation, DoneSwitchesToFinishedModeOnTime) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    // Taken before done moves the bar away, so that the last tap hits the place where the button
    // used to be.
    const Vec2 category2 = worldOf(v.bottom_item[2]);
    openCategory(4);  // done with a panel open still closes it
    const auto mark = audioMark();
    tapNode(v.done_btn);
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Other button.mp3"});
    EXPECT_EQ(v.done_mode, 1);
    s().wait(0.45);
    EXPECT_TRUE(v.common_panel_open);  // HideAllPanel runs 0.5 s after the tap
    s().wait(0.1);
    EXPECT_FALSE(v.common_panel_open);
    EXPECT_EQ(v.menu_btn->getPictureName(), "homeBtn.png");
    EXPECT_FLOAT_EQ(v.done_btn->getScale(), 0);
    EXPECT_FLOAT_EQ(v.character_layer->getPositionX(), 0);
    engine::Sprite* grown[] = {v.share_btn, v.menu_btn, v.bgchange_btn, v.moreapp_btn, v.camera_btn, v.particles_btn};
    // 0.45 + 0.1 + 0.85 = 1.4 s after the tap nothing has grown yet; the next wait reaches 1.9 s,
    // the same total finish() uses.
    s().wait(0.85);
    for (engine::Sprite* b : grown) EXPECT_FLOAT_EQ(b->getScale(), 0) << b->getName();
    s().wait(0.5);
    for (engine::Sprite* b : grown) EXPECT_FLOAT_EQ(b->getScale(), 1) << b->getName();
    EXPECT_EQ(v.done_btn->getOpacity(), 0);
    // The panel slides 2024 down from its open place at -148, so it ends at -2172 and not at the
    // -2024 it started from.
    EXPECT_NEAR(v.common_panel->getPositionY(), -148 - 2024, 1e-3);
    EXPECT_NEAR(v.hue_slider->getPositionX(), 65 - 2024, 1e-3);
    EXPECT_LT(v.hideall_btn->getPositionY(), -1500);
    EXPECT_FALSE(v.extra_panel_open);
    // The category bar is gone: its buttons are never hit in finished mode.
    s().tap(category2.x, category2.y);
    s().wait(1.0);
    EXPECT_FALSE(v.common_panel_open);
}

TEST_F(Navigation, BackgroundCyclesThroughNinePictures) {
    ASSERT_NE(open(), nullptr);
    finish();
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) {
        tapAndWait(view->bgchange_btn, 0.45);
        seen.push_back(view->bg_index);
        EXPECT_EQ(view->bg_sprite->getPictureName(), "dressup_Bg" + std::to_string(view->bg_index) + ".png");
    }
    // The first tap shows picture 3 and 9 wraps to 1, so nine taps visit each picture once.
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 1, 2}));
    EXPECT_FLOAT_EQ(view->bg_sprite->getScaleY(), 1.3f);
}

TEST_F(Navigation, ReviewPromptOncePerDayOfTheMonth) {
    SessionOptions options;
    options.date = "2024-05-07";
    ASSERT_NE(open(options), nullptr);
    EXPECT_EQ(display_rate_popup, 0);
    // The prompt is due 0.5 + 1.0 = 1.5 s after the tap: none at 1.45 s, one at 1.55 s.
    tapAndWait(view->done_btn, 1.45);
    EXPECT_EQ(reviewPrompts(), 0);  // 1.0 s after HideAllPanel
    s().wait(0.1);
    EXPECT_EQ(reviewPrompts(), 1);
    EXPECT_EQ(storedDay(), 7);
    EXPECT_EQ(display_rate_popup, 0);  // read again by the next studio only

    struct Visit {
        const char* date;
        int prompts;
    };
    // Only the day number is compared: 7 June matches the stored 7 from May and stays silent,
    // while 8 June prompts. The expected counts are running totals, since open() keeps the
    // session.
    for (Visit visit : {Visit{"2024-05-07", 1}, Visit{"2024-06-07", 1}, Visit{"2024-06-08", 2}}) {
        SCOPED_TRACE(visit.date);
        ASSERT_TRUE(s().setDate(visit.date));
        ASSERT_NE(open(), nullptr);
        finish();
        s().wait(0.2);
        EXPECT_EQ(reviewPrompts(), visit.prompts);
    }
    EXPECT_EQ(storedDay(), 8);
}

TEST_F(Navigation, ParticlePickerOpensClosesAndKeepsEachEffectBusyForThreeSeconds) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    finish();
    tapNode(v.particles_btn);
    tapNode(v.particles_btn);  // busy with its own pulse: ignored
    s().wait(0.85);
    // As with the category bar, 254 means open and 255 closed. A second tap that counted would
    // have closed the picker again.
    EXPECT_EQ(v.particles_btn->getOpacity(), 254);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(v.particle_item[i]->getPosition(), v.particle_item_target[i]) << i;
        EXPECT_FLOAT_EQ(v.particle_item[i]->getScale(), 0.7f) << i;
    }
    EXPECT_FLOAT_EQ(v.particle_item_target[5].x, 222);
    // 114.4 is the same 2.6 * 44 inset that shifts the other upper controls.
    EXPECT_NEAR(v.particle_item_target[5].y, 672 + 114.4, 1e-3);

    auto mark = audioMark();
    tapNode(v.particle_item[2]);
    // One accepted tap leaves exactly these three records, which is why the checks below look for
    // a size of 3.
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"(stop all)", "click.mp3", "prizeBlinkForever.mp3"}));
    EXPECT_TRUE(v.effect_particles[2]->isActive());
    s().wait(2.5);
    mark = audioMark();
    tapNode(v.particle_item[2]);  // still busy
    EXPECT_TRUE(effectsSince(mark).empty());
    tapNode(v.particle_item[4]);  // another effect starts at once
    // The mark still holds, because the ignored tap added nothing to the record.
    EXPECT_EQ(effectsSince(mark).size(), 3u);
    EXPECT_TRUE(v.effect_particles[4]->isActive());
    s().wait(0.6);
    mark = audioMark();
    tapNode(v.particle_item[2]);  // 3.1 s later: free again
    EXPECT_EQ(effectsSince(mark).size(), 3u);

    tapAndWait(v.particles_btn, 0.85);
    EXPECT_EQ(v.particles_btn->getOpacity(), 255);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(v.particle_item[i]->getPosition(), v.particles_btn->getPosition()) << i;
        EXPECT_FLOAT_EQ(v.particle_item[i]->getScale(), 0) << i;
    }
    EXPECT_TRUE(v.effect_particles[4]->isActive());  // effects go on playing
}

TEST_F(Navigation, MoreAppsAsksTheHostForItsCatalogue) {
    ASSERT_NE(open(), nullptr);
    finish();
    const auto mark = hostMark();
    tapNode(view->moreapp_btn);
    // No wait is needed: the call is on record as soon as the tap returns.
    const auto calls = hostSince(mark, "OpenUrl");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "AppActivity");
    // In JNI notation a method with no arguments and no result, so no address goes along with the
    // call.
    EXPECT_EQ(calls[0].signature, "()V");
}

TEST_F(Navigation, MenuAndBackKeyLeaveByMode) {
    struct Case {
        bool finished;
        bool backKey;
        const char* to;
    };
    // The cases share one session; each open() replaces the screen the previous case ended on.
    for (Case k : {Case{false, false, "LevelScreen"}, Case{false, true, "LevelScreen"},
                   Case{true, false, "HomeScreen"}, Case{true, true, "HomeScreen"}}) {
        SCOPED_TRACE(std::string(k.to) + (k.backKey ? " by back key" : " by button"));
        ASSERT_NE(open(), nullptr);
        if (k.finished) finish();
        if (k.backKey)
            s().key(engine::KeyCode::BACK);
        else
            tapNode(view->menu_btn);
        s().frames(1);
        EXPECT_FALSE(director().getEventDispatcher()->isDelivering());
        // Leaving runs as a transition, so the new screen's name is checked only after the wait
        // that lets it end.
        ASSERT_NE(director().getTransition(), nullptr);
        s().wait(1.05);
        EXPECT_EQ(screenName(), k.to);
    }
}
