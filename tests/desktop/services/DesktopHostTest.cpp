#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "DesktopServices.h"

namespace fs = std::filesystem;

class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "Pictures"), fs::directory_iterator()), 1);
}

TEST_F(DesktopHost, UnknownMethodsAreReportedMissing) {
    DesktopHostBackend host("", (root / "data").string(), (root / "Pictures").string());
    EXPECT_FALSE(host.callStaticVoid("AppActivity", "launchRockets", "()V", {}));
    EXPECT_TRUE(host.callStaticVoid("AppActivity", "OpenUrl", "()V", {}));  // no address set: logged, nothing opened
}
