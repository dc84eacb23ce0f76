// Where the program looks for the game's data, and where a player's own
// files go: laid out in a temporary folder as an install, a build tree and a
// player's home would be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataLocations.h"
#include "PlayerFolders.h"

namespace fs = std::filesystem;

namespace {

class Layout : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "velmora-layout-XXXXXX").string();
        root = fs::canonical(::mkdtemp(t.data()));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void file(const fs::path& p, const std::string& text = "x") {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // An installed program at prefix/BINDIR/velmora, with or without the data
    // folder its layout names.
    fs::path install(const fs::path& prefix, bool withData) {
        const fs::path exe = prefix / "bin" / "velmora";
        file(exe);
        if (withData) file(fs::path(datalocations::InstalledDataFolder(exe.string())) / "Splash_Screen.png");
        return exe;
    }
    std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path root;
};

}  // namespace

TEST_F(Layout, AnInstalledProgramReadsOnlyItsInstalledDataAndABuildTreeOnlyItsOwn) {
    // A build tree with its list, and an install inside it and one outside.
    file(root / "tree" / datalocations::kBuildTreeFile, (root / "tree" / "Resources").string() + "\n");
    file(root / "tree" / "Resources" / "Splash_Screen.png");
    file(root / "tree" / "tests" / "deep" / "test_x");
    const fs::path inTree = install(root / "tree" / "inst", true);
    const fs::path usual = install(root / "usr", true);
    const fs::path bare = install(root / "bare", false);

    using Paths = std::vector<std::string>;
    EXPECT_EQ(datalocations::DefaultResourcePaths(usual.string()), Paths{datalocations::InstalledDataFolder(usual)});
    EXPECT_EQ(datalocations::DefaultResourcePaths(inTree.string()), Paths{datalocations::InstalledDataFolder(inTree)});
    EXPECT_EQ(datalocations::DefaultResourcePaths((root / "tree" / "tests" / "deep" / "test_x").string()),
              Paths{(root / "tree" / "Resources").string()});
    // Installed without its data: nothing, and a reason naming where it should be.
    EXPECT_TRUE(datalocations::DefaultResourcePaths(bare.string()).empty());
    const std::string problem = datalocations::ResourcesProblem({}, bare.string());
    EXPECT_NE(problem.find(datalocations::InstalledDataFolder(bare.string())), std::string::npos) << problem;

    // A link to the program (a packager's /usr/bin/velmora) reads the install it points into.
    fs::create_directories(root / "links");
    fs::create_symlink(usual, root / "links" / "velmora");
    EXPECT_EQ(datalocations::DefaultResourcePaths((root / "links" / "velmora").string()),
              Paths{datalocations::InstalledDataFolder(usual)});
}

TEST_F(Layout, PlayerFoldersFollowTheXdgRulesAndNeverTheInstallsFolder) {
    using playerfolders::Environment;
    struct Case { Environment env; const char* settings; const char* data; };
    const Case cases[] = {
        {{"/home/p", "", ""}, "/home/p/.config/com.velmora.game/", "/home/p/.local/share/com.velmora.game/"},
        {{"/home/p", "/x/data", "/x/conf/"}, "/x/conf/com.velmora.game/", "/x/data/com.velmora.game/"},
        {{"/home/p", "rel/data", "rel"}, "/home/p/.config/com.velmora.game/", "/home/p/.local/share/com.velmora.game/"},
        {{"", "rel", ""}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.home + " | " + c.env.xdgDataHome + " | " + c.env.xdgConfigHome);
        const playerfolders::Folders f = playerfolders::Default(c.env);
        EXPECT_EQ(f.settings, c.settings);
        EXPECT_EQ(f.data, c.data);
    }
}

// An earlier version kept settings and pictures in ~/.local/share/velmora/,
// here also an install's data folder: the player's files move, once; the
// game's stay.
TEST_F(Layout, AnEarlierPlayersFilesAreMovedOnceAndTheGamesStay) {
    const playerfolders::Environment env{root.string(), "", ""};
    const fs::path earlier = root / ".local" / "share" / "velmora";
    file(earlier / "settings.txt", "velmora-settings 1\ndisplay_rate_popup 3\n");
    file(earlier / "Tovelin_girl1.png", "photo");
    file(earlier / "Splash_Screen.png", "game");
    file(earlier / ".settings.txt.tmp-abc123", "cut-off save");
    const playerfolders::Folders to = playerfolders::Default(env);

    const std::string line = playerfolders::MoveEarlierFiles(env, to);
    EXPECT_NE(line.find("settings"), std::string::npos) << line;
    EXPECT_NE(line.find("1 saved picture"), std::string::npos) << line;
    EXPECT_EQ(slurp(fs::path(to.settings) / "settings.txt"), "velmora-settings 1\ndisplay_rate_popup 3\n");
    EXPECT_EQ(slurp(fs::path(to.data) / "Tovelin_girl1.png"), "photo");
    EXPECT_FALSE(fs::exists(earlier / "settings.txt"));
    EXPECT_FALSE(fs::exists(earlier / "Tovelin_girl1.png"));
    EXPECT_TRUE(fs::exists(earlier / "Splash_Screen.png")) << "the game's own file stays";
    EXPECT_FALSE(fs::exists(fs::path(to.data) / "Splash_Screen.png"));

    // Once: files that turn up there later (an old version run again) stay.
    file(earlier / "settings.txt", "velmora-settings 1\n");
    EXPECT_EQ(playerfolders::MoveEarlierFiles(env, to), "");
    EXPECT_TRUE(fs::exists(earlier / "settings.txt"));
    EXPECT_EQ(slurp(fs::path(to.settings) / "settings.txt"), "velmora-settings 1\ndisplay_rate_popup 3\n");
}
