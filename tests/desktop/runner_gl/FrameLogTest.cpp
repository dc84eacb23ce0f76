// The frame log of a run on real GL, with the fill floor drawn between the
// game's frames: every frame has its row, tagged with its script line, and
// the game stands still while the floor is drawn.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "ScriptRunner.h"

class FrameLogRun : public GameFixture {};

TEST_F(FrameLogRun, FrameLogTagsEachFrameAndTheFloorLeavesTheGameWhereItWas) {
    FrameLog log;
    SessionOptions o;
    o.renderer = "gl";
    o.frameLog = &log;
    auto& s = start(o);
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("t.play", "frames 3\nfloor 2\nfloor 2 nearest\nframes 1\n", script, error)) << error;
    ASSERT_EQ(RunScript(script, s, "").status, RunResult::Status::FINISHED);

    struct Expected { int line; const char* kind; std::uint64_t frame; };
    const Expected expected[] = {{1, "game", 1},          {1, "game", 2},          {1, "game", 3},
                                 {2, "floor-linear", 3},  {2, "floor-linear", 3},  {3, "floor-nearest", 3},
                                 {3, "floor-nearest", 3}, {4, "game", 4}};
    ASSERT_EQ(log.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < log.rows.size(); ++i) {
        const FrameRow& r = log.rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.line, expected[i].line);
        EXPECT_EQ(r.kind, expected[i].kind);
        EXPECT_EQ(r.frame, expected[i].frame);
        EXPECT_EQ(r.scene, "SplashScreen");
        EXPECT_GT(r.finishMs, 0);
        EXPECT_GE(r.finishMs + 1e-9, r.frameMs);  // finish to finish spans the frame itself
        if (i) {
            EXPECT_GE(r.cpuS, log.rows[i - 1].cpuS);
        }
        // The splash, as the cache holds it; the floor's own copies are not the cache's.
        EXPECT_EQ(r.textures, 1u);
        EXPECT_EQ(r.textureBytes, 768u * 1024 * 4);
    }
    EXPECT_EQ(s.timing().frames, 4u);  // the floor is no game frame
}

TEST_F(FrameLogRun, TheFloorNeedsADrawingRenderer) {
    auto& s = start();
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("t.play", "floor 1\n", script, error));
    const RunResult r = RunScript(script, s, "");
    EXPECT_EQ(r.status, RunResult::Status::ERROR);
    EXPECT_EQ(r.error, "t.play:1: the fill floor needs --renderer gl");
}
