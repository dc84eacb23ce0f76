/*
 * Exercises the desktop backend that answers the game's static calls for sharing a picture and
 * opening a URL. Each test works in a scratch folder holding one picture, builds its own backend
 * on paths below that folder, and judges it by the return value and by what appears on disk. The
 * return value tells whether the method is known, not whether the request had an effect, so
 * refused requests are checked through the files. The opener test also needs /proc, because it
 * inspects the child processes of the test process itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "DesktopServices.h"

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

TEST_F(DesktopHost, ShareNamesMustBePlainFileNames) {
    struct Case { const char* arg; const char* name; };
    // A valid argument is one leading slash followed by a name without further slashes; everything
    // else maps to an empty name.
    for (Case c : {Case{"/Tovelin_girl1.png", "Tovelin_girl1.png"}, Case{"/../etc/passwd", ""},
                   Case{"Tovelin_girl1.png", ""}, Case{"/a/b.png", ""}, Case{"/", ""}, Case{"//x.png", ""}}) {
        EXPECT_EQ(DesktopHostBackend::shareFileName(c.arg), c.name) << c.arg;
    }
}

TEST_F(DesktopHost, ShareCopiesThePictureIntoThePicturesFolder) {
    DesktopHostBackend host("", (root / "data").string(), (root / "Pictures").string());
    EXPECT_TRUE(host.callStaticVoid("AppActivity", "callShare", "(Ljava/lang/String;)V", {"/Tovelin_girl1.png"}));
    EXPECT_TRUE(fs::exists(root / "Pictures" / "Velmora-Tovelin_girl1.png"));
    EXPECT_TRUE(host.callStaticVoid("AppActivity", "callShare", "(Ljava/lang/String;)V", {"/../data/x.png"}));
    // Still one file: the call with the parent path returned true but copied nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "Pictures"), fs::directory_iterator()), 1);
}

TEST_F(DesktopHost, UnknownMethodsAreReportedMissing) {
    DesktopHostBackend host("", (root / "data").string(), (root / "Pictures").string());
    EXPECT_FALSE(host.callStaticVoid("AppActivity", "launchRockets", "()V", {}));
    EXPECT_TRUE(host.callStaticVoid("AppActivity", "OpenUrl", "()V", {}));  // no address set: logged, nothing opened
}

namespace {
// Processes whose parent is this one, from /proc (zombies included).
std::vector<int> childProcesses() {
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // In /proc, process folders have purely numeric names; other entries are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        // A process can end between the listing and the read. The text is then empty, has no
        // parenthesis, and the entry is skipped.
        if (close == std::string::npos) continue;
        // The command name stands in parentheses and may itself hold spaces or a parenthesis, so
        // fields are counted from the last one: "42 (a) b) S 7" leaves "S 7", state S and parent
        // 7.
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        int ppid = 0;
        if (rest >> state >> ppid && ppid == ::getpid()) children.push_back(std::stoi(name));
    }
    return children;
}
}  // namespace

// Each opener is reaped once it ends: three openings leave no child behind,
// not even a zombie.
TEST_F(DesktopHost, OpenersAreReapedWhenTheyEnd) {
    // A child that existed beforehand would make the later emptiness checks meaningless.
    ASSERT_TRUE(childProcesses().empty());
    const fs::path opener = root / "fake-opener";
    // The temporary stream closes at the end of the statement, so the script is complete before it
    // is run. It appends its first argument as one line.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << (root / "opened").string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(root / "host.txt") << "catalogue_url https://velmora.invalid/apps\nopener " << opener.string() << "\n";
    DesktopHostBackend host((root / "host.txt").string(), (root / "data").string(), (root / "Pictures").string());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(host.callStaticVoid("AppActivity", "OpenUrl", "()V", {}));

    // A deadline, not a timing: the openers end at once; only a missing
    // reaper makes this loop run out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!childProcesses().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(childProcesses().empty());
    std::ifstream opened(root / "opened");
    std::vector<std::string> lines;
    for (std::string line; std::getline(opened, line);) lines.push_back(line);
    // Read after the children are gone, so all three lines are written; being equal, their order
    // does not matter.
    EXPECT_EQ(lines, std::vector<std::string>(3, "https://velmora.invalid/apps"));
}
