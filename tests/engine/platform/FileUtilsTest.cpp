// FileUtils: lookup order and refusal of unsafe names, the writable folder,
// capped reads and atomic writes that leave no temporary files behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveLeftovers.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

class FilesFixture : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "velmora-files-XXXXXX").string();
        root = ::mkdtemp(t.data());
        previousSink = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> entries(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};

}  // namespace

TEST_F(FilesFixture, SearchPathsAreTriedInOrder) {
    write(root / "first" / "pic.png", "1");
    write(root / "second" / "pic.png", "2");
    write(root / "second" / "only.png", "3");
    write(root / "second" / "sub" / "deep.png", "4");
    FileUtils files;
    files.setSearchPaths({(root / "first").string(), (root / "second").string() + "/"});
    EXPECT_EQ(files.getSearchPaths()[0].back(), '/');
    EXPECT_EQ(files.fullPathForFilename("pic.png"), (root / "first" / "pic.png").string());
    EXPECT_EQ(files.fullPathForFilename("only.png"), (root / "second" / "only.png").string());
    EXPECT_EQ(files.fullPathForFilename("sub/deep.png"), (root / "second" / "sub" / "deep.png").string());
    EXPECT_EQ(files.fullPathForFilename("none.png"), "");
    EXPECT_EQ(files.fullPathForFilename("sub"), "");  // a folder is not a data file
    // An absolute path is used as it is.
    const std::string absolute = (root / "second" / "pic.png").string();
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files.fullPathForFilename((root / "nope.png").string()), "");

    files.addSearchPath((root / "third").string());
    write(root / "third" / "late.png", "5");
    EXPECT_EQ(files.fullPathForFilename("late.png"), (root / "third" / "late.png").string());
}

TEST_F(FilesFixture, SearchPathLookupRefusesEscapes) {
    write(root / "data" / "x.png", "x");
    write(root / "secret.png", "s");
    FileUtils files;
    files.setSearchPaths({(root / "data").string()});
    for (const std::string name : {"../x.png", "../secret.png", "/etc/passwd", "a/../../secret.png", "..", "",
                                   "sub/..", "..\\secret.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileUtils::isSafeRelativeName(name));
        EXPECT_EQ(files.fullPathInSearchPaths(name), "");
    }
    // Names that merely contain dots are fine.
    for (const std::string name : {"x.png", "./x.png", "..x.png", "a..b/c.png", ".hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FileUtils::isSafeRelativeName(name));
    }
    EXPECT_EQ(files.fullPathInSearchPaths("./x.png"), (root / "data").string() + "/./x.png");
    // The general lookup takes "../" only as given, never inside a search path.
    EXPECT_EQ(files.fullPathForFilename("../secret.png"), "");
}

TEST_F(FilesFixture, WritablePathIsCreatedWithParentsOnFirstUse) {
    FileUtils files;
    const fs::path dir = root / "deep" / "er" / "save";
    files.setWritablePath(dir.string());
    EXPECT_FALSE(fs::exists(dir));
    const std::string path = files.getWritablePath();
    EXPECT_EQ(path, dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(files.getWritablePath(), path);
    EXPECT_TRUE(logLines.empty());
}

// A relative folder is made absolute when it is set: a later change of the
// working folder moves nothing, and a file in it is found by that path even
// when a data folder holds a file of the same name.
TEST_F(FilesFixture, WritablePathIsAbsoluteFromTheMomentItIsSet) {
    const fs::path home = fs::current_path();
    fs::create_directories(root / "elsewhere");
    write(root / "res" / "shot.png", "a data file of the same name");
    struct Case { std::string given, expected; };
    const Case cases[] = {{"data", (root / "data/").string()},
                          {"./dot/./data/", (root / "dot/data/").string()},
                          {(root / "abs").string(), (root / "abs/").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        fs::current_path(root);
        FileUtils files;
        files.setSearchPaths({(root / "res").string()});
        files.setWritablePath(c.given);
        fs::current_path(root / "elsewhere");
        EXPECT_EQ(files.getWritablePath(), c.expected);
        ASSERT_TRUE(FileUtils::writeFileAtomically(files.getWritablePath() + "shot.png",
                                                   reinterpret_cast<const std::uint8_t*>("saved"), 5));
        EXPECT_EQ(files.fullPathForFilename(files.getWritablePath() + "shot.png"), c.expected + "shot.png");
    }
    fs::current_path(home);
}

TEST_F(FilesFixture, WritablePathFailureIsLoggedOnce) {
    write(root / "blocker", "a file where a folder should be");
    FileUtils files;
    files.setWritablePath((root / "blocker" / "save").string());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(files.getWritablePath(), (root / "blocker" / "save/").string());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("blocker/save"), std::string::npos) << logLines[0];
}

TEST_F(FilesFixture, GetContentsReadsWholeFilesUpToACap) {
    write(root / "f.bin", std::string("ab\0cd", 5));
    FileUtils files;
    std::vector<std::uint8_t> out;
    std::string error;
    ASSERT_TRUE(files.getContents((root / "f.bin").string(), out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{'a', 'b', 0, 'c', 'd'}));
    EXPECT_TRUE(files.getContents((root / "f.bin").string(), out, 5));
    EXPECT_FALSE(files.getContents((root / "f.bin").string(), out, 4, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("cap"), std::string::npos) << error;
    EXPECT_FALSE(files.getContents((root / "missing").string(), out, 100, &error));
    EXPECT_FALSE(files.getContents(root.string(), out, 100, &error));  // a folder
    write(root / "empty", "");
    EXPECT_TRUE(files.getContents((root / "empty").string(), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(FilesFixture, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
    const fs::path target = root / "settings.txt";
    write(target, "old contents");
    const std::string text = "new";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), reinterpret_cast<const std::uint8_t*>(text.data()),
                                                   text.size()));
    }
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(entries(root), (std::vector<std::string>{"settings.txt"}));
    EXPECT_TRUE(FileUtils::writeFileAtomically((root / "empty.txt").string(), nullptr, 0));
    EXPECT_EQ(fs::file_size(root / "empty.txt"), 0u);
}

TEST_F(FilesFixture, FailedAtomicWriteCleansUpAndKeepsTheTarget) {
    const std::uint8_t data[] = {1, 2, 3};
    std::string error;
    // The target is a folder: the temporary file is written, the rename fails.
    fs::create_directories(root / "target-is-folder");
    write(root / "target-is-folder" / "inside", "keep");
    EXPECT_FALSE(FileUtils::writeFileAtomically((root / "target-is-folder").string(), data, 3, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(entries(root), (std::vector<std::string>{"target-is-folder"}));
    EXPECT_EQ(read(root / "target-is-folder" / "inside"), "keep");

    // The folder is missing, or a file stands where it should be.
    write(root / "plain", "x");
    for (const fs::path& p : {root / "missing" / "f.txt", root / "plain" / "f.txt"}) {
        SCOPED_TRACE(p.string());
        error.clear();
        EXPECT_FALSE(FileUtils::writeFileAtomically(p.string(), data, 3, &error));
        EXPECT_NE(error.find("temporary"), std::string::npos) << error;
    }
    EXPECT_FALSE(FileUtils::writeFileAtomically((root / "dir/").string(), data, 3, &error));
    EXPECT_EQ(entries(root), (std::vector<std::string>{"plain", "target-is-folder"}));
}

// A save killed before its rename leaves ".<name>.tmp-XXXXXX" behind; the next
// use of the folder removes exactly those, and says how many.
TEST_F(FilesFixture, InterruptedSaveLeftoversAreRemovedOnFirstUse) {
    const fs::path dir = root / "save";
    const std::vector<std::string> leftovers = {".Tovelin_girl1.png.tmp-a1B2c3", ".settings.txt.tmp-ZZZZZZ",
                                                "..hidden.tmp-000000"};
    const std::vector<std::string> kept = {
        "Tovelin_girl1.png",          "settings.txt",
        ".settings.txt.tmp-abc12",    // five unique characters
        ".settings.txt.tmp-abc1234",  // seven
        ".settings.txt.tmp-ab_123",   // not a letter or digit
        "settings.txt.tmp-abc123",    // no leading dot
        "..tmp-abc123",               // no target name
        ".settings.txt.TMP-abc123",   // ours are lower case
        "photo.png.tmp-abc123.bak"};
    for (const auto& name : leftovers) write(dir / name, "partial");
    for (const auto& name : kept) write(dir / name, "keep");
    fs::create_directories(dir / ".folder.png.tmp-abc123");
    fs::create_symlink(root / "outside", dir / ".link.png.tmp-abc123");
    write(root / "outside", "not ours");

    FileUtils files;
    files.setWritablePath(dir.string());
    files.getWritablePath();
    std::vector<std::string> expected = kept;
    expected.push_back(".folder.png.tmp-abc123");
    expected.push_back(".link.png.tmp-abc123");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir), expected);
    EXPECT_EQ(read(root / "outside"), "not ours");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("removed 3 temporary files"), std::string::npos) << logLines[0];

    // Once per folder: a leftover appearing later is left to the next start.
    write(dir / ".late.png.tmp-abcdef", "x");
    files.getWritablePath();
    EXPECT_TRUE(fs::exists(dir / ".late.png.tmp-abcdef"));
    EXPECT_EQ(logLines.size(), 1u);
}

// The temporary name a real write uses is one the sweep recognises: an
// interrupted write (simulated by a name from the same template) is swept,
// and a clean folder logs nothing.
TEST_F(FilesFixture, AtomicWriteTemplateMatchesTheSweep) {
    std::string temp = (root / engine::atomicWriteTempPattern("Tovelin_girl2.png")).string();
    const int fd = ::mkstemp(temp.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(engine::isAtomicWriteTempName(fs::path(temp).filename().string())) << temp;
    EXPECT_EQ(engine::removeAtomicWriteLeftovers(root.string()), 1u);
    EXPECT_TRUE(entries(root).empty());
    EXPECT_EQ(engine::removeAtomicWriteLeftovers((root / "missing").string()), 0u);

    FileUtils files;
    files.setWritablePath(root.string());
    files.getWritablePath();
    EXPECT_TRUE(logLines.empty());
}
