// The whole dress-up tour as a play script (full_tour.play), run as the
// desktop runner would on a real GL context: its dumps, its host calls and
// the two saved pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ScriptRunner.h"
#include "engine/render/Image.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;

namespace {
Json ReadJson(const fs::path& p) {
    std::ifstream f(p);
    return Json::parse(f, nullptr, false);
}

// The first node of the tree with this name, or null.
const Json* FindNode(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const Json& c : node["children"])
            if (const Json* hit = FindNode(c, name)) return hit;
    return nullptr;
}

std::string Picture(const Json& dump, const std::string& name) {
    const Json* n = FindNode(dump["tree"], name);
    return n ? n->value("picture", "(no picture)") : "(no node " + name + ")";
}

// Share of pixels with full alpha, and the mean colour of the picture.
struct Look {
    double opaque = 0;
    double r = 0, g = 0, b = 0;
};
Look LookOf(const engine::Image& image) {
    Look look;
    const auto& px = image.pixels();
    const double n = static_cast<double>(px.size() / 4);
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        look.opaque += px[i + 3] == 255;
        look.r += px[i];
        look.g += px[i + 1];
        look.b += px[i + 2];
    }
    look.opaque /= n;
    look.r /= n;
    look.g /= n;
    look.b /= n;
    return look;
}
}  // namespace

class FullTour : public GameFixture {};

TEST_F(FullTour, ScriptDressesSavesAndSharesTheLook) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    const fs::path out = fs::path(s.options().dataDir) / "out";
    fs::create_directories(out);
    Script script;
    std::string error;
    ASSERT_TRUE(LoadScript(std::string(VELMORA_SOURCE_DIR) + "/tests/game/dressup_gl/full_tour.play", script, error))
        << error;
    const RunResult result = RunScript(script, s, out.string());
    ASSERT_EQ(result.status, RunResult::Status::FINISHED) << result.error;

    // The make-up look arrived in the dress-up studio.
    const Json open = ReadJson(out / "dressup_open.json");
    ASSERT_FALSE(open.is_discarded());
    EXPECT_EQ(open["scene"], "DressUpView");
    EXPECT_EQ(Picture(open, "hair_sprite"), "dressup_hairuse_3.png");
    EXPECT_EQ(Picture(open, "eyeball_sprite"), "dressupeyeball_use2.png");

    const Json tour = ReadJson(out / "dressup_tour.json");
    ASSERT_FALSE(tour.is_discarded());
    EXPECT_EQ(tour["scene"], "DressUpView");
    const Json& state = tour["state"];
    struct Choice {
        const char* name;
        int value;
    };
    for (Choice c : {Choice{"WhichHairSelect", 3}, Choice{"WhichEyeballSelect", 2}, Choice{"WhichDressSelect", 3},
                     Choice{"WhichBangalsSelect", 2}, Choice{"WhichWaistBeltSelect", 4},
                     Choice{"WhichNecklaceDressSelect", 1}, Choice{"WhichPropsSelect", 2}})
        EXPECT_EQ(state[c.name], c.value) << c.name;
    EXPECT_NEAR(state["WaistBeltColor"].get<double>(), 3, 0.05);
    for (const char* name : {"dress_sprite", "bangles_sprite", "waistbelt_sprite", "dress_necklace_sprite",
                             "props_sprite"}) {
        const Json* node = FindNode(tour["tree"], name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_TRUE(node->value("visible", false)) << name;
    }
    EXPECT_EQ(Picture(tour, "dress_sprite"), "dressup_dressuse_3.png");
    EXPECT_EQ(Picture(tour, "props_sprite"), "dressup_propsuse_2.png");
    EXPECT_EQ(Picture(tour, "menu_btn"), "homeBtn.png");
    // 2 → 3 by the button; the popup's close icon over it closes the popup only.
    EXPECT_EQ(Picture(tour, "bg_sprite"), "dressup_Bg3.png");
    std::vector<std::string> sounds;
    for (const Json& e : tour["audio"]["events"])
        if (e["call"] == "playEffect") sounds.push_back(e["file"]);
    for (const char* sound : {"p1_magical.mp3", "click_btn.mp3", "prizeBlinkForever.mp3", "camera1.mp3"})
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), sound), sounds.end()) << sound;

    // Host calls in order: the review prompt, the saved message, the popup's
    // share of the framed picture, then the studio's share of the plain one.
    std::vector<std::string> calls;
    for (const Json& e : tour["host"]) {
        const std::string call = e["call"];
        if (call == "messageBox")
            calls.push_back(call + " " + e["title"].get<std::string>() + " " + e["message"].get<std::string>());
        else if (call == "callShare")
            calls.push_back(call + " " + e["args"][0].get<std::string>());
        else
            calls.push_back(call);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"reviewPrompt", "messageBox Congratulation! Your Image is Saved.",
                                               "callShare /Tovelin_girl2.png", "callShare /Tovelin_girl1.png"}));
    for (const char* file : {"Tovelin_girl1.png", "Tovelin_girl2.png"}) {
        EXPECT_EQ(tour["files"][file]["width"], 768) << file;
        EXPECT_EQ(tour["files"][file]["height"], 1024) << file;
    }

    // The pictures look like a studio and a framed photo over the backdrop:
    // both cover the picture, and they differ.
    engine::Image plain, framed;
    ASSERT_TRUE(plain.initWithFile(s.options().dataDir + "Tovelin_girl1.png", &error)) << error;
    ASSERT_TRUE(framed.initWithFile(s.options().dataDir + "Tovelin_girl2.png", &error)) << error;
    const Look a = LookOf(plain), b = LookOf(framed);
    EXPECT_GT(a.opaque, 0.9);
    EXPECT_GT(b.opaque, 0.9);
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 3.0);
}
