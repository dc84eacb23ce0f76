// The installed game: `cmake --install` into a fresh prefix, then the
// installed program plays the headless tour from the root folder and must
// leave the same dumps as the build tree's program. The tour runs without
// drawing (its screenshots left out), so the check costs a second, not minutes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Built by appending: GCC 12 at -O3 sees a false overlap in "'" + string.
std::string quoted(const fs::path& p) {
    std::string q(1, '\'');
    q.append(p.string()).push_back('\'');
    return q;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dump without its wall-clock sections.
nlohmann::json deterministicDump(const fs::path& p) {
    auto d = nlohmann::json::parse(slurp(p));
    d.erase("timing");
    d.erase("render");
    return d;
}

class Installed : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "velmora-install-XXXXXX").string();
        root = ::mkdtemp(t.data());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Plays the tour from "/" with the given program; the run's folder is
    // the same path each time (the log names the data folder), kept as keep.
    void playTour(const fs::path& program, const fs::path& keep) {
        const fs::path script = root / "tour.play";
        if (!fs::exists(script)) {
            std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "scripts" / "tour.play");
            std::ofstream out(script);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("shot ", 0) != 0) out << line << "\n";
        }
        const fs::path run = root / "run";
        fs::create_directories(run);
        const std::string log = quoted(root / (keep.filename().string() + ".log"));
        std::string command = "cd / && ";
        command.append(quoted(program)).append(" --headless --renderer none --script ").append(quoted(script));
        command.append(" --out ").append(quoted(run)).append(" --data-dir ").append(quoted(run / "data"));
        command.append(" --dump-on-exit ").append(quoted(run / "final.json")).append(" > ").append(log).append(" 2>&1");
        ASSERT_EQ(std::system(command.c_str()), 0) << slurp(root / (keep.filename().string() + ".log"));
        fs::rename(run, keep);
    }
    fs::path root;
};

}  // namespace

TEST_F(Installed, PlaysFromAnyFolderLikeTheBuildTree) {
    const fs::path prefix = root / "prefix";
    std::string install = quoted(VELMORA_CMAKE_COMMAND);
    install.append(" --install ").append(quoted(VELMORA_BUILD_DIR)).append(" --prefix ").append(quoted(prefix));
    install.append(" > ").append(quoted(root / "install.log")).append(" 2>&1");
    ASSERT_EQ(std::system(install.c_str()), 0) << slurp(root / "install.log");
    for (const char* file :
         {"bin/velmora", "share/velmora/Splash_Screen.png", "share/velmora/TovelinBgMusic.mp3",
          "share/velmora/starlight.plist", "share/velmora/host_settings.txt",
          "share/applications/com.velmora.game.desktop", "share/metainfo/com.velmora.game.metainfo.xml",
          "share/icons/hicolor/scalable/apps/com.velmora.game.svg", "share/man/man6/velmora.6",
          "share/doc/Velmora/LICENSE"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_NE(slurp(prefix / "share/applications/com.velmora.game.desktop").find("Exec=velmora"), std::string::npos);
    // The PNG icons are the sizes their folders say (IHDR's width and height).
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string n = std::to_string(size);
        const std::string png = slurp(prefix / ("share/icons/hicolor/" + n + "x" + n + "/apps/com.velmora.game.png"));
        ASSERT_GE(png.size(), 24u) << size;
        auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), size);
        EXPECT_EQ(be32(20), size);
    }
    // The desktop's own checkers accept the entry and the metainfo, warnings included.
    for (const std::string& check :
         {"desktop-file-validate " + quoted(prefix / "share/applications/com.velmora.game.desktop"),
          "appstreamcli validate --no-net --pedantic " +
              quoted(prefix / "share/metainfo/com.velmora.game.metainfo.xml")}) {
        const std::string tool = check.substr(0, check.find(' '));
        if (std::system(("command -v " + tool + " >/dev/null").c_str()) != 0) {
            ADD_FAILURE() << tool << " is missing (scripts/bootstrap installs it)";
            continue;
        }
        const std::string run = check + " > " + quoted(root / "check.log") + " 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0) << slurp(root / "check.log");
        EXPECT_EQ(slurp(root / "check.log").find("W:"), std::string::npos) << slurp(root / "check.log");
    }
    // The metainfo's release is the program's own version.
    const std::string versionCommand = quoted(prefix / "bin" / "velmora") + " --version > " + quoted(root / "version");
    ASSERT_EQ(std::system(versionCommand.c_str()), 0);
    std::string version = slurp(root / "version");  // "velmora 1.0\n"
    ASSERT_EQ(version.rfind("velmora ", 0), 0u) << version;
    version = version.substr(8, version.find('\n') - 8);
    EXPECT_NE(
        slurp(prefix / "share/metainfo/com.velmora.game.metainfo.xml").find("<release version=\"" + version + "\""),
        std::string::npos)
        << version;

    playTour(fs::path(VELMORA_BUILD_DIR) / "desktop" / "velmora", root / "from-build");
    playTour(prefix / "bin" / "velmora", root / "installed");

    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root / "from-build")) names.insert(e.path().filename().string());
    ASSERT_TRUE(names.count("final.json"));
    ASSERT_GT(names.size(), 3u);  // the tour's dumps and the saved pictures' folder
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const fs::path a = root / "from-build" / name, b = root / "installed" / name;
        ASSERT_TRUE(fs::exists(b));
        if (fs::path(name).extension() == ".json") {
            EXPECT_EQ(deterministicDump(a), deterministicDump(b));
        }
    }
    // Both saved pictures, at the design size.
    const auto final = deterministicDump(root / "installed" / "final.json");
    for (const char* picture : {"Tovelin_girl1.png", "Tovelin_girl2.png"}) {
        EXPECT_EQ(final["files"][picture]["width"], 768) << picture;
        EXPECT_EQ(final["files"][picture]["height"], 1024) << picture;
    }
    EXPECT_EQ(final["scene"], "DressUpView");

    // With no --data-dir, a fresh player's settings go where the XDG rules
    // put configuration and the pictures where they put data; the install's
    // folder gets nothing.
    const fs::path home = root / "home";
    fs::create_directories(home);
    std::string fresh = "cd / && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + quoted(home) + " ";
    fresh.append(quoted(prefix / "bin" / "velmora")).append(" --headless --renderer none --script ");
    fresh.append(quoted(root / "tour.play")).append(" --out ").append(quoted(root / "fresh-out"));
    fresh.append(" > ").append(quoted(root / "fresh.log")).append(" 2>&1");
    const std::size_t installedFiles =
        std::distance(fs::directory_iterator(prefix / "share" / "velmora"), fs::directory_iterator());
    ASSERT_EQ(std::system(fresh.c_str()), 0) << slurp(root / "fresh.log");
    EXPECT_TRUE(fs::is_regular_file(home / ".config/com.velmora.game/settings.txt"));
    for (const char* picture : {"Tovelin_girl1.png", "Tovelin_girl2.png"})
        EXPECT_TRUE(fs::is_regular_file(home / ".local/share/com.velmora.game" / picture)) << picture;
    EXPECT_EQ(std::distance(fs::directory_iterator(prefix / "share" / "velmora"), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(installedFiles));

    // Without its data folder the installed program stops and says where it
    // looked; it never falls back to the build tree it came from.
    fs::rename(prefix / "share" / "velmora", prefix / "share" / "moved-away");
    std::string bare = "cd / && " + quoted(prefix / "bin" / "velmora");
    bare.append(" --headless --renderer none --script ").append(quoted(root / "tour.play"));
    bare.append(" --data-dir ").append(quoted(root / "bare")).append(" 2> ").append(quoted(root / "bare.log"));
    const int status = std::system(bare.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(slurp(root / "bare.log")
                  .find("no resources found: no data folder at " + (prefix / "share" / "velmora").string()),
              std::string::npos)
        << slurp(root / "bare.log");
    fs::rename(prefix / "share" / "moved-away", prefix / "share" / "velmora");

    // Uninstalling removes every file the install wrote and nothing of the player's.
    std::string uninstall = quoted(VELMORA_CMAKE_COMMAND);
    uninstall.append(" --build ").append(quoted(VELMORA_BUILD_DIR)).append(" --target uninstall > ");
    uninstall.append(quoted(root / "uninstall.log")).append(" 2>&1");
    ASSERT_EQ(std::system(uninstall.c_str()), 0) << slurp(root / "uninstall.log");
    for (const auto& e : fs::recursive_directory_iterator(prefix)) EXPECT_FALSE(e.is_regular_file()) << e.path();
    EXPECT_FALSE(fs::exists(prefix / "share" / "velmora"));
    EXPECT_TRUE(fs::is_regular_file(home / ".config/com.velmora.game/settings.txt"));
}
