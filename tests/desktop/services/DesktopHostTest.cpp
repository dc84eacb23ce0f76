#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "DesktopServices.h"
#include "UserDirs.h"

namespace fs = std::filesystem;

class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Anything left under
        // that name by an aborted run is removed before the folder is built.
        root = fs::temp_directory_path() / ("velmora-host-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        std::ofstream(root / "data" / "Tovelin_girl1.png") << "picture";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// Every share is a new copy beside the earlier ones, which stay as they were;
// each is handed to the opener (here a fake: no viewer starts).
TEST_F(DesktopHost, ShareKeepsEveryEarlierCopyAndOpensTheNewOne) {
    std::vector<std::string> opened;
    DesktopHostBackend host("", (root / "data").string(), (root / "Pictures").string(), [&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    EXPECT_TRUE(host.callStaticVoid("AppActivity", "callShare", "(Ljava/lang/String;)V", {"/Tovelin_girl1.png"}));
    std::ofstream(root / "data" / "Tovelin_girl1.png") << "second look";
    EXPECT_TRUE(host.callStaticVoid("AppActivity", "callShare", "(Ljava/lang/String;)V", {"/Tovelin_girl1.png"}));
    EXPECT_TRUE(host.callStaticVoid("AppActivity", "callShare", "(Ljava/lang/String;)V", {"/../data/x.png"}));

    const fs::path first = root / "Pictures" / "Velmora-Tovelin_girl1.png";
    const fs::path second = root / "Pictures" / "Velmora-Tovelin_girl1-2.png";
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(first), "picture");
    EXPECT_EQ(read(second), "second look");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "Pictures"), fs::directory_iterator()), 2);
    EXPECT_EQ(opened, (std::vector<std::string>{first.string(), second.string()}));
}

// Nothing opens an address nobody configured: none, a placeholder, or not a
// web address; a real one opens once a call.
TEST_F(DesktopHost, OnlyAConfiguredAddressIsOpened) {
    struct Case {
        const char* settings;
        bool opens;
    };
    for (Case c :
         {Case{"", false}, Case{"# catalogue_url https://velmora.app/apps\n", false},
          Case{"catalogue_url https://velmora.invalid/apps\n", false},
          Case{"catalogue_url http://www.example.com/x\n", false},
          Case{"catalogue_url https://shop.test:8080/\n", false}, Case{"catalogue_url file:///etc/passwd\n", false},
          Case{"catalogue_url https://velmora.app/apps\n", true},
          Case{"catalogue_url https://apps.example.org.velmora.app/\n", true}}) {
        SCOPED_TRACE(c.settings);
        std::ofstream(root / "host.txt") << c.settings;
        int opened = 0;
        DesktopHostBackend host((root / "host.txt").string(), (root / "data").string(), (root / "Pictures").string(),
                                [&](const std::string&) { return ++opened > 0; });
        EXPECT_TRUE(host.callStaticVoid("AppActivity", "OpenUrl", "()V", {}));
        EXPECT_TRUE(host.callStaticVoid("AppActivity", "showWebServiceImage", "()V", {}));  // promo_url: never set
        EXPECT_EQ(opened, c.opens ? 1 : 0);
    }
}

TEST_F(DesktopHost, UnknownMethodsAreReportedMissing) {
    DesktopHostBackend host("", (root / "data").string(), (root / "Pictures").string(),
                            [](const std::string&) { return true; });
    EXPECT_FALSE(host.callStaticVoid("AppActivity", "launchRockets", "()V", {}));
}

namespace {
// Processes whose parent is this one, from /proc (zombies included). The
// error-code forms: /proc changes under the walk on a busy machine, and a
// throw here would end the test with its output still captured.
std::vector<int> childProcesses() {
    std::vector<int> children;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        int ppid = 0;
        if (rest >> state >> ppid && ppid == ::getpid()) children.push_back(std::stoi(name));
    }
    return children;
}
}  // namespace

// Each opener is reaped once it ends: three openings leave no child behind,
// not even a zombie; what they print stays out of the game's terminal.
TEST_F(DesktopHost, OpenersAreReapedWhenTheyEnd) {
    ASSERT_TRUE(childProcesses().empty());
    const fs::path opener = root / "fake-opener";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << (root / "opened").string()
                          << "'\necho browser-chatter; echo browser-chatter >&2\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(root / "host.txt") << "catalogue_url https://velmora.app/apps\nopener " << opener.string() << "\n";
    DesktopHostBackend host((root / "host.txt").string(), (root / "data").string(), (root / "Pictures").string());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(host.callStaticVoid("AppActivity", "OpenUrl", "()V", {}));

    // A deadline, not a timing: the openers end at once; only a missing
    // reaper makes this loop run out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!childProcesses().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(childProcesses().empty());
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("browser-chatter"), std::string::npos) << printed;
    std::ifstream opened(root / "opened");
    std::vector<std::string> lines;
    for (std::string line; std::getline(opened, line);) lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>(3, "https://velmora.app/apps"));
}

// The pictures folder as xdg-user-dir PICTURES finds it.
TEST_F(DesktopHost, PicturesFolderIsTheUserDirsOne) {
    const std::string home = (root / "home").string();
    struct Case {
        const char* file;
        userdirs::Environment env;
        std::string expected;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {home, "", ""}, home + "/Bilder"},
        {"# a comment\n  XDG_PICTURES_DIR=\"/srv/pictures\"  \n", {home, "", "/env/pics"}, "/srv/pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
         {home, "", ""},
         home + "/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", {home, "", ""}, home},
        {"XDG_PICTURES_DIR=Bilder\nXDG_PICTURES_DIR=\"relative\"\n", {home, "", ""}, home},
        {"#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {home, "", "/env/pics"}, "/env/pics"},
        {nullptr, {home, "", ""}, home},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {home, "conf", ""}, home + "/Bilder"},  // relative: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        fs::remove_all(root / "home");
        fs::create_directories(root / "home" / ".config");
        if (c.file) std::ofstream(root / "home" / ".config" / "user-dirs.dirs") << c.file;
        EXPECT_EQ(userdirs::PicturesFolder(c.env), c.expected);
    }
    // XDG_CONFIG_HOME, when absolute, is where the file is.
    fs::create_directories(root / "conf");
    std::ofstream(root / "conf" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(userdirs::PicturesFolder({home, (root / "conf").string(), ""}), home + "/Fotos");
}

// A message box never holds the game: the calls return while the first box
// is still open (the test closes it only after them), and the boxes are
// shown in turn.
TEST(DesktopDevice, MessageBoxesDoNotWaitForThePlayer) {
    std::promise<void> close;
    std::shared_future<void> closed = close.get_future().share();
    std::promise<void> bothShown;
    std::mutex m;
    std::vector<std::string> shown;
    bool closedByTheGame = false;
    {
        DesktopDeviceBackend device([&](const std::string& title, const std::string& message) {
            std::size_t n = 0;
            {
                std::lock_guard lock(m);
                shown.push_back(title + ": " + message);
                n = shown.size();
            }
            if (n == 1) {
                // A deadline, not a timing: only a call that waits for its box runs it out.
                closedByTheGame = closed.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            } else {
                bothShown.set_value();
            }
        });
        device.showMessageBox("Your Image is Saved.", "Congratulation!");
        device.showReviewPrompt(true);
        close.set_value();
        ASSERT_EQ(bothShown.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    }
    EXPECT_TRUE(closedByTheGame) << "a call waited for its box";
    EXPECT_EQ(shown, (std::vector<std::string>{"Congratulation!: Your Image is Saved.",
                                               "Velmora: Enjoying Velmora? Thank you for playing!"}));
}
