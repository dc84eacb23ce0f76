// The look of the game held by reference screenshots: screens.play runs on a
// real GL context at 768 x 1024 and every shot, with the two saved pictures,
// is compared with its reference in reference/ (stored at half size: each
// pixel there is the mean of a 2 x 2 block). A shot fails when 0.5 % or more
// of its pixels differ by more than 16 levels in a channel: the rasteriser's
// rounding stays below that, a moved or missing picture does not. A failure
// leaves the shot, the reference and a difference picture (differing pixels
// red over a faded reference) in <build>/screenshot-diffs/.
//
// After a deliberate change of the look: `make update-screenshots` (this
// program with VELMORA_UPDATE_SCREENSHOTS=1) writes the references anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScriptRunner.h"
#include "engine/render/Image.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "tests/game/screens_gl";
constexpr int kLevels = 16;          // a pixel differs beyond this in any channel
constexpr double kMaxShare = 0.005;  // of the pixels

const std::vector<std::string> kShots = {
    "splash", "home", "level", "makeup", "makeup-hair", "makeup-eyes", "makeup-blush", "makeup-tiara",
    "makeup-necklace", "dressup", "dressup-dress", "dressup-necklace", "dressup-bouquet", "dressup-finished",
    "dressup-picker", "dressup-popup"};
const std::vector<std::string> kSaved = {"Tovelin_girl1", "Tovelin_girl2"};

// Mean of each 2 x 2 block, opaque.
engine::Image Half(const engine::Image& in) {
    const std::uint32_t w = in.width() / 2, h = in.height() / 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    const auto& px = in.pixels();
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                auto at = [&](std::uint32_t xx, std::uint32_t yy) {
                    return static_cast<int>(px[(static_cast<std::size_t>(yy) * in.width() + xx) * 4 + c]);
                };
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = c == 3 ? 255 : static_cast<std::uint8_t>((sum + 2) / 4);
            }
    engine::Image half;
    half.initWithRGBA(w, h, std::move(out));
    return half;
}

struct Difference {
    std::size_t differing = 0, total = 0;
    engine::Image picture;  // differing pixels red over the faded reference
    double share() const { return total ? static_cast<double>(differing) / static_cast<double>(total) : 1; }
};

Difference Compare(const engine::Image& shot, const engine::Image& ref) {
    Difference d;
    d.total = static_cast<std::size_t>(ref.width()) * ref.height();
    std::vector<std::uint8_t> pic(d.total * 4);
    const auto& a = shot.pixels();
    const auto& b = ref.pixels();
    for (std::size_t i = 0; i < d.total; ++i) {
        bool differs = false;
        for (int c = 0; c < 3; ++c) differs |= std::abs(a[i * 4 + c] - b[i * 4 + c]) > kLevels;
        d.differing += differs;
        for (int c = 0; c < 3; ++c)
            pic[i * 4 + c] = differs ? (c == 0 ? 255 : 0) : static_cast<std::uint8_t>(160 + b[i * 4 + c] * 95 / 255);
        pic[i * 4 + 3] = 255;
    }
    d.picture.initWithRGBA(ref.width(), ref.height(), std::move(pic));
    return d;
}

}  // namespace

class Screenshots : public GameFixture {};

TEST_F(Screenshots, EveryScreenLooksLikeItsReference) {
    SessionOptions options;
    options.renderer = "gl";
    options.date = "2026-06-15";
    auto& s = start(options);
    const fs::path out = fs::path(s.options().dataDir) / "shots";
    fs::create_directories(out);
    Script script;
    std::string error;
    ASSERT_TRUE(LoadScript((kHere / "screens.play").string(), script, error)) << error;
    const RunResult result = RunScript(script, s, out.string());
    ASSERT_EQ(result.status, RunResult::Status::FINISHED) << result.error;

    std::vector<std::pair<std::string, fs::path>> pictures;
    for (const auto& n : kShots) pictures.emplace_back(n, out / (n + ".png"));
    for (const auto& n : kSaved) pictures.emplace_back(n, fs::path(s.options().dataDir) / (n + ".png"));

    const bool update = std::getenv("VELMORA_UPDATE_SCREENSHOTS") != nullptr;
    const fs::path diffs = fs::path(VELMORA_BUILD_DIR) / "screenshot-diffs";
    fs::remove_all(diffs);
    for (const auto& [name, path] : pictures) {
        SCOPED_TRACE(name);
        engine::Image full;
        ASSERT_TRUE(full.initWithFile(path.string(), &error)) << error;
        ASSERT_EQ(full.width(), 768u);
        ASSERT_EQ(full.height(), 1024u);
        const engine::Image shot = Half(full);
        const fs::path refPath = kHere / "reference" / (name + ".png");
        if (update) {
            ASSERT_TRUE(shot.saveToFile(refPath.string(), &error)) << error;
            continue;
        }
        engine::Image ref;
        if (!ref.initWithFile(refPath.string(), &error) || ref.width() != shot.width() || ref.height() != shot.height()) {
            ADD_FAILURE() << "no usable reference " << refPath << " (" << error << "); make update-screenshots";
            continue;
        }
        const Difference d = Compare(shot, ref);
        if (d.share() < kMaxShare) continue;
        fs::create_directories(diffs);
        const std::string base = (diffs / name).string();
        shot.saveToFile(base + "-shot.png");
        ref.saveToFile(base + "-reference.png");
        d.picture.saveToFile(base + "-diff.png");
        ADD_FAILURE() << name << ": " << d.differing << " of " << d.total << " pixels (" << 100 * d.share()
                      << " %) differ by more than " << kLevels << " levels; see " << base
                      << "-{shot,reference,diff}.png";
    }
    if (update) std::printf("references written into %s\n", (kHere / "reference").c_str());
}
