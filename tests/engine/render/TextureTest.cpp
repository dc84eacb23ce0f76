// Texture2D (header first, pixels on demand, broken files) and TextureCache
// (lookup by path, lifetime across removeAllTextures, logging once).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PngWriter.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DecodeQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureGpu.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

void writeFile(const fs::path& path, const pngtest::Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 std::streamsize(bytes.size()));
}

pngtest::Bytes picture(std::uint8_t colourType) {
    pngtest::Picture p;
    p.header = {32, 32, 8, colourType};
    p.samples = pngtest::patternSamples(p.header);
    return pngtest::writePng(p);
}

// A folder of pictures: two search paths, a good RGBA and RGB picture, a
// file that is not a PNG, and one whose header is fine but whose image data
// is cut off. Log lines are captured.
class TextureFixture : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "velmora-texture-XXXXXX").string();
        root = ::mkdtemp(t.data());
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
        const auto rgba = picture(6), rgb = picture(2);
        writeFile(root / "a" / "rgba.png", rgba);
        writeFile(root / "b" / "rgb.png", rgb);
        writeFile(root / "b" / "rgba.png", rgb);  // shadowed by a/
        auto garbage = rgb;
        garbage[4] = '\n';  // the signature's line ends changed, as a text transfer does
        writeFile(root / "a" / "garbage.png", garbage);
        auto cut = rgba;
        cut.resize(cut.size() - 40);  // inside the image data
        writeFile(root / "a" / "cut.png", cut);
        files.setSearchPaths({(root / "a").string(), (root / "b").string()});
        previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(previousSink);
        pool.clear();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::size_t linesMentioning(const std::string& word) const {
        return std::size_t(std::count_if(logLines.begin(), logLines.end(),
                                         [&](const std::string& l) { return l.find(word) != std::string::npos; }));
    }

    AutoreleasePool pool;
    fs::path root;
    FileUtils files;
    std::vector<std::string> logLines;
    LogSink previousSink;
};

}  // namespace

TEST_F(TextureFixture, FileTextureKnowsItsSizeBeforeDecoding) {
    Texture2D* tex = Texture2D::createFromFile((root / "a" / "rgba.png").string());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getContentSize().width, 32.f);
    EXPECT_EQ(tex->getContentSize().height, 32.f);
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_FALSE(tex->isOpaque());  // has an alpha channel

    ASSERT_TRUE(tex->ensurePixels());
    Image straight;
    ASSERT_TRUE(straight.initWithFile((root / "a" / "rgba.png").string()));
    straight.premultiplyAlpha();
    EXPECT_EQ(tex->getPixels(), straight.pixels());
    EXPECT_FALSE(tex->isOpaque());
    const PixelRect visible = straight.visibleRect();
    EXPECT_EQ(tex->getVisibleRect().x, visible.x);
    EXPECT_EQ(tex->getVisibleRect().width, visible.width);
    EXPECT_EQ(tex->getVisibleRect().height, visible.height);

    tex->freePixels();
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_TRUE(tex->ensurePixels());  // decodes again from the file

    Texture2D* rgb = Texture2D::createFromFile((root / "b" / "rgb.png").string());
    ASSERT_NE(rgb, nullptr);
    EXPECT_TRUE(rgb->isOpaque());  // from the header: no alpha channel
    ASSERT_TRUE(rgb->ensurePixels());
    EXPECT_TRUE(rgb->isOpaque());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TextureFixture, BrokenImageDataIsLoggedOnceAndDrawsNothing) {
    const std::string path = (root / "a" / "cut.png").string();
    Texture2D* tex = Texture2D::createFromFile(path);
    ASSERT_NE(tex, nullptr);  // the header alone is fine
    EXPECT_EQ(tex->getPixelsWide(), 32u);
    EXPECT_FALSE(tex->ensurePixels());
    EXPECT_FALSE(tex->ensurePixels());
    EXPECT_TRUE(tex->isBroken());
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(linesMentioning(path), 1u);

    std::string error;
    EXPECT_EQ(Texture2D::createFromFile((root / "a" / "garbage.png").string(), &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(TextureFixture, ImageTextureIsPremultipliedAndReleasesItsGpuHandle) {
    Image image;
    ASSERT_TRUE(image.initWithRGBA(2, 1, {200, 100, 50, 128, 10, 20, 30, 0}));
    std::vector<std::uint32_t> released;
    {
        RefPtr<Texture2D> tex = Texture2D::createFromImage(image, "made");
        ASSERT_TRUE(tex);
        EXPECT_EQ(image.width(), 2u);  // copied, the image is untouched
        EXPECT_EQ(tex->getPath(), "made");
        EXPECT_EQ(tex->getPixels(), (std::vector<std::uint8_t>{100, 50, 25, 128, 0, 0, 0, 0}));
        EXPECT_FALSE(tex->isOpaque());
        EXPECT_EQ(tex->getVisibleRect().width, 1u);
        TextureGpu::attach(*tex, 7, [&](std::uint32_t handle) { released.push_back(handle); });
        pool.clear();  // drop the factory's reference; tex keeps one
        EXPECT_TRUE(released.empty());
        tex->freePixels();
        EXPECT_FALSE(tex->ensurePixels());  // nothing to decode from
        EXPECT_FALSE(tex->isBroken());
    }
    EXPECT_EQ(released, (std::vector<std::uint32_t>{7}));

    Texture2D* moved = Texture2D::createFromImage(std::move(image));
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(image.empty());  // NOLINT: moved from on purpose
    EXPECT_EQ(Texture2D::createFromImage(Image()), nullptr);
}

TEST_F(TextureFixture, CacheKeysByFullPathInSearchOrder) {
    TextureCache cache(files);
    Texture2D* byName = cache.addImage("rgba.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPath(), (root / "a" / "rgba.png").string());  // a/ before b/
    EXPECT_EQ(cache.addImage("rgba.png"), byName);
    EXPECT_EQ(cache.addImage((root / "a" / "rgba.png").string()), byName);
    EXPECT_EQ(cache.getTextureForKey(byName->getPath()), byName);
    EXPECT_EQ(cache.getTextureForKey("rgba.png"), byName);
    EXPECT_EQ(cache.getTextureForKey("rgb.png"), nullptr);  // not added yet
    EXPECT_NE(cache.addImage("rgb.png"), byName);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(byName->hasPixels());  // header only by default

    cache.setDecodeOnLoad(true);
    Texture2D* decoded = cache.addImage((root / "b" / "rgba.png").string());
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded, byName);
    EXPECT_TRUE(decoded->hasPixels());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TextureFixture, RemoveAllTexturesKeepsHeldTexturesAlive) {
    TextureCache cache(files);
    RefPtr<Texture2D> held = cache.addImage("rgba.png");
    ASSERT_TRUE(held);
    bool released = false;
    TextureGpu::attach(*held, 3, [&](std::uint32_t) { released = true; });
    pool.clear();
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.getTextureForKey(held->getPath()), nullptr);
    EXPECT_FALSE(released);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(held->getContentSize().width, 32.f);
    EXPECT_TRUE(held->ensurePixels());

    Texture2D* fresh = cache.addImage("rgba.png");
    EXPECT_NE(fresh, held.get());
    held.reset();
    EXPECT_TRUE(released);
}

// Only what nothing else holds goes (its GPU copy with it); a broken
// picture stays known, so it is not reported again.
TEST_F(TextureFixture, RemoveUnusedTexturesForgetsWhatNothingHolds) {
    TextureCache cache(files);
    cache.setDecodeOnLoad(true);
    RefPtr<Texture2D> held = cache.addImage("rgba.png");
    Texture2D* loose = cache.addImage("rgb.png");
    ASSERT_TRUE(held && loose);
    EXPECT_EQ(cache.addImage("cut.png"), nullptr);
    bool looseReleased = false, heldReleased = false;
    TextureGpu::attach(*loose, 4, [&](std::uint32_t) { looseReleased = true; });
    TextureGpu::attach(*held, 5, [&](std::uint32_t) { heldReleased = true; });
    pool.clear();
    EXPECT_EQ(cache.bytes(), 2u * 32 * 32 * 4);  // the broken one counts nothing

    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_TRUE(looseReleased);
    EXPECT_FALSE(heldReleased);
    EXPECT_EQ(cache.getTextureForKey("rgba.png"), held.get());
    EXPECT_EQ(cache.getTextureForKey("rgb.png"), nullptr);
    EXPECT_EQ(cache.bytes(), 32u * 32 * 4);
    EXPECT_EQ(cache.addImage("cut.png"), nullptr);
    EXPECT_EQ(linesMentioning("cut.png"), 1u);
    EXPECT_NE(cache.addImage("rgb.png"), nullptr);  // read again when asked for
}

TEST_F(TextureFixture, MissingAndBrokenPicturesAreNullAndLoggedOncePerName) {
    TextureCache cache(files);
    cache.setDecodeOnLoad(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.addImage("nowhere.png"), nullptr);
        EXPECT_EQ(cache.addImage("../a/rgba.png"), nullptr);  // never joined to a search path
        EXPECT_EQ(cache.addImage(""), nullptr);
        EXPECT_EQ(cache.addImage("garbage.png"), nullptr);
        EXPECT_EQ(cache.addImage("cut.png"), nullptr);
    }
    EXPECT_EQ(linesMentioning("missing picture: \"nowhere.png\""), 1u);
    EXPECT_EQ(linesMentioning("missing picture: \"../a/rgba.png\""), 1u);
    EXPECT_EQ(linesMentioning("broken picture: \"garbage.png\""), 1u);
    EXPECT_EQ(linesMentioning("cut.png"), 1u);
    EXPECT_EQ(logLines.size(), 5u);
    EXPECT_EQ(cache.getTextureForKey("cut.png"), nullptr);
    // The good pictures still load.
    EXPECT_NE(cache.addImage("rgba.png"), nullptr);
    EXPECT_EQ(logLines.size(), 5u);
}

// Pictures decoded on worker threads: the same pixels as decoding in place,
// broken ones reported once when drawn, and a texture that goes away while
// its job is queued or running harms nothing.
TEST_F(TextureFixture, BackgroundDecodingGivesTheSamePixelsAndReportsBrokenFilesOnce) {
    TextureCache cache(files);
    cache.setDecodeInBackground(true);
    Texture2D* texture = cache.addImage("rgba.png");
    ASSERT_NE(texture, nullptr);
    Texture2D* cut = cache.addImage("cut.png");
    ASSERT_NE(cut, nullptr);  // its header is fine; the data is not
    ASSERT_TRUE(texture->ensurePixels());
    RefPtr<Texture2D> direct = Texture2D::createFromFile((root / "a" / "rgba.png").string());
    ASSERT_TRUE(direct->ensurePixels());
    EXPECT_EQ(texture->getPixels(), direct->getPixels());
    EXPECT_EQ(texture->isOpaque(), direct->isOpaque());
    EXPECT_FALSE(cut->ensurePixels());
    EXPECT_FALSE(cut->ensurePixels());
    EXPECT_TRUE(cut->isBroken());
    EXPECT_EQ(linesMentioning("cut.png"), 1u);
}

TEST_F(TextureFixture, TexturesMayGoWhileTheirDecodeIsPending) {
    TextureCache cache(files);
    cache.setDecodeInBackground(true);
    for (int round = 0; round < 20; ++round) {
        for (const char* name : {"rgba.png", "rgb.png"}) cache.addImage(name);
        cache.removeAllTextures();
        pool.clear();  // nobody holds them now: freed with their jobs queued or running
    }
    Texture2D* last = cache.addImage("rgb.png");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->ensurePixels());
}

// Without decode threads, pictures wait in the queue and the main thread
// decodes them in the frame slice (at least one a slice, all within a large
// budget); a picture needed before its turn decodes at once.
TEST_F(TextureFixture, WithoutThreadsTheFrameSliceDecodes) {
    TextureCache cache(files);
    cache.setDecodeWorkers(0);
    cache.setDecodeInBackground(true);
    NullRenderer renderer;
    Texture2D* a = cache.addImage("rgba.png");
    Texture2D* b = cache.addImage("rgb.png");
    Texture2D* c = cache.addImage("garbage.png");  // not a PNG: refused at once
    Texture2D* cut = cache.addImage("cut.png");
    ASSERT_TRUE(a && b && cut);
    EXPECT_EQ(c, nullptr);
    EXPECT_FALSE(a->pixelsReady());
    EXPECT_FALSE(b->pixelsReady());
    cache.prepareDecoded(renderer, 0.0);
    EXPECT_TRUE(a->pixelsReady());
    EXPECT_FALSE(b->pixelsReady());
    EXPECT_TRUE(cut->ensurePixels() == false && cut->isBroken());  // decoded in place, ahead of its turn
    cache.prepareDecoded(renderer, 1000.0);
    EXPECT_TRUE(b->pixelsReady());
    RefPtr<Texture2D> direct = Texture2D::createFromFile((root / "b" / "rgb.png").string());
    ASSERT_TRUE(direct->ensurePixels() && b->ensurePixels());
    EXPECT_EQ(b->getPixels(), direct->getPixels());
    EXPECT_EQ(linesMentioning("cut.png"), 1u);
}

// Paced decoding: the decode thread starts pictures only while a frame's
// allowance of pixels lasts, and a picture larger than the allowance is paid
// for by the frames after it; a frame that has to wait for a picture lifts
// the limit, so the thread decodes the rest meanwhile.
TEST_F(TextureFixture, PacedDecodingKeepsToEachFramesAllowanceUntilAFrameWaits) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "in a browser's build a worker starts only once the main thread yields, which this test never does";
#endif
    // Names built without "literal" + std::string, which GCC 12 at -O3 warns of wrongly (-Wrestrict).
    auto name = [](int i) { return std::to_string(i).insert(0, 1, 'p').append(".png"); };
    for (int i = 0; i < 4; ++i) writeFile(root / "a" / name(i), picture(6));
    TextureCache cache(files);
    cache.setDecodeWorkers(1);
    cache.setDecodeInBackground(true);
    cache.setDecodePace(256);  // a quarter of a 32 x 32 picture a frame
    std::vector<Texture2D*> t;
    for (int i = 0; i < 4; ++i) t.push_back(cache.addImage(name(i)));
    ASSERT_TRUE(t[0] && t[1] && t[2] && t[3]);
    auto becomesReady = [](Texture2D* texture) {
        for (int i = 0; i < 10000 && !texture->pixelsReady(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a hang guard, not a timing
        return texture->pixelsReady();
    };
    ASSERT_TRUE(becomesReady(t[0]));  // the first frame's allowance starts one picture
    for (int frame = 1; frame <= 3; ++frame) {
        cache.beginFrame();
        EXPECT_FALSE(t[1]->pixelsReady()) << "frame " << frame << " still pays for the first picture";
    }
    cache.beginFrame();
    EXPECT_TRUE(becomesReady(t[1]));
    EXPECT_FALSE(t[2]->pixelsReady());
    ASSERT_TRUE(t[3]->ensurePixels());  // needed now: this frame waits, and the limit goes
    EXPECT_TRUE(becomesReady(t[2]));
}

// A picture larger than what the frames allow is decoded a slice of rows at
// a time: with an allowance of one pixel a frame it stays undone however
// long the thread has, until a frame needs it; then it is finished at once,
// to the same pixels as a whole decode.
TEST_F(TextureFixture, PacedDecodingSlicesALargePictureAndFinishesItWhenNeeded) {
    pngtest::Picture p;
    p.header = {128, 512, 8, 6};
    p.samples = pngtest::patternSamples(p.header);
    writeFile(root / "a" / "large.png", pngtest::writePng(p));
    TextureCache cache(files);
    cache.setDecodeWorkers(1);
    cache.setDecodeInBackground(true);
    cache.setDecodePace(1);
    Texture2D* large = cache.addImage("large.png");
    ASSERT_NE(large, nullptr);
    for (int frame = 0; frame < 200; ++frame) {
        cache.beginFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // time for the thread, were it unpaced
    }
    EXPECT_FALSE(large->pixelsReady());
    ASSERT_TRUE(large->ensurePixels());
    RefPtr<Texture2D> direct = Texture2D::createFromFile((root / "a" / "large.png").string());
    ASSERT_TRUE(direct->ensurePixels());
    EXPECT_EQ(large->getPixels(), direct->getPixels());
}

// Lookups that remember what was asked for (as the record of opened files and
// the browser's arriving data follow the asks).
class AskingFiles : public FileUtils {
public:
    std::string fullPathInSearchPaths(const std::string& name) const override {
        asked.push_back(name);
        return FileUtils::fullPathInSearchPaths(name);
    }
    mutable std::vector<std::string> asked;
};

// Takes the decoded pixels between frames, as an uploading renderer does;
// draws nothing.
struct TakingRenderer final : Renderer {
    bool prepareTexture(Texture2D* texture) override { return texture->ensurePixels(); }
    const char* name() const override { return "taking"; }
    bool drawsPixels() const override { return false; }
    void beginFrame(const Size&, const Color4F&) override {}
    void endFrame() override {}
    void submitQuads(Texture2D*, GLProgramState*, const BlendFunc&, const Quad*, std::size_t) override {}
    void submitColorQuad(const Quad&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::unique_ptr<RenderTargetBackend> createRenderTarget(int, int) override { return nullptr; }
    void beginTarget(RenderTargetBackend&, bool, const Color4F&) override {}
    void endTarget() override {}
    RenderStats lastFrameStats() const override { return {}; }
};

// A preload asks for nothing and reports nothing: a name not there yet is
// taken once it is there, and what is missing or broken is reported once
// when the screen really asks, as without the preload.
TEST_F(TextureFixture, PreloadIsQuietAndTheScreensAskReports) {
    AskingFiles asking;
    asking.setSearchPaths(files.getSearchPaths());
    TextureCache cache(asking);
    cache.setDecodeWorkers(0);
    cache.setDecodeInBackground(true);
    TakingRenderer renderer;
    cache.preload({"rgba.png", "later.png", "nowhere.png", "garbage.png", "cut.png"});
    EXPECT_EQ(cache.size(), 2u);  // rgba, cut (its header is fine)
    cache.prepareDecoded(renderer, 1000.0);
    writeFile(root / "b" / "later.png", picture(2));  // its data arrives
    cache.prepareDecoded(renderer, 1000.0);
    cache.prepareDecoded(renderer, 1000.0);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.preloadedCount(), 3u);
    EXPECT_TRUE(asking.asked.empty());
    EXPECT_TRUE(logLines.empty());

    Texture2D* later = cache.getTextureForKey((root / "b" / "later.png").string());
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->pixelsReady());
    EXPECT_EQ(cache.addImage("later.png"), later);  // the screen's ask finds it
    EXPECT_EQ(cache.addImage("nowhere.png"), nullptr);
    EXPECT_EQ(cache.addImage("garbage.png"), nullptr);
    Texture2D* cut = cache.addImage("cut.png");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(logLines.size(), 2u);  // missing, and the header that is no PNG's
    cache.prepareDecoded(renderer, 1000.0);  // the failed decode is taken now, and said
    EXPECT_TRUE(cut->isBroken());
    EXPECT_EQ(linesMentioning("missing picture: \"nowhere.png\""), 1u);
    EXPECT_EQ(linesMentioning("broken picture: \"garbage.png\""), 1u);
    EXPECT_EQ(linesMentioning("cut.png"), 1u);
    EXPECT_EQ(logLines.size(), 3u);
    EXPECT_EQ(asking.asked, (std::vector<std::string>{"later.png", "nowhere.png", "garbage.png", "cut.png"}));
}

// The sweep of a screen change keeps a preloaded picture nothing holds yet
// through one change that does not lead to its screen, not two; once its
// screen asked, it goes like any other when that screen went. Names not
// there are no longer looked for after a sweep.
TEST_F(TextureFixture, SweepKeepsAPreloadUntilItsScreenCameOrTwoChangesWent) {
    TextureCache cache(files);
    cache.preload({"rgba.png", "rgb.png", "nowhere.png"});
    const std::string rgba = (root / "a" / "rgba.png").string(), rgb = (root / "b" / "rgb.png").string();
    NullRenderer renderer;
    EXPECT_EQ(cache.removeUnusedTextures(), 0u);  // a screen in between
    EXPECT_EQ(cache.size(), 2u);

    RefPtr<Texture2D> shown = cache.addImage("rgba.png");  // its screen came and holds it
    ASSERT_EQ(shown.get(), cache.getTextureForKey(rgba));
    pool.clear();
    writeFile(root / "a" / "nowhere.png", picture(2));
    cache.prepareDecoded(renderer, 1000.0);
    EXPECT_EQ(cache.size(), 2u);  // not looked for since the sweep
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);  // the second change: rgb's screen never came
    EXPECT_EQ(cache.getTextureForKey(rgb), nullptr);
    EXPECT_EQ(cache.preloadedCount(), 0u);

    shown.reset();  // its screen went
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(logLines.empty());
}

// Sliced jobs are the submitting thread's: the worker never takes one, each
// runSlices call decodes about its allowance of rows, in order, and a wait
// finishes the job there and then.
TEST_F(TextureFixture, SlicedJobsDecodeAtTheirAllowanceOnTheirOwnThread) {
    DecodeQueue queue(1);
    auto first = queue.submitSliced((root / "a" / "rgba.png").string());
    auto second = queue.submitSliced((root / "b" / "rgb.png").string());
    auto cut = queue.submitSliced((root / "a" / "cut.png").string());
    queue.submit((root / "b" / "rgba.png").string())->wait();  // the worker runs, and leaves these
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(queue.runSlices(256), 3u);  // 8 of the 32 rows a call
        EXPECT_FALSE(first->isDone());
    }
    EXPECT_EQ(queue.runSlices(256), 2u);
    ASSERT_TRUE(first->isDone() && first->wait());
    EXPECT_FALSE(second->isDone());
    EXPECT_EQ(queue.runSlices(256), 2u);
    EXPECT_TRUE(second->wait());  // the rest at once
    EXPECT_EQ(queue.runSlices(0), 1u);  // gone from the queue, with no allowance spent
    Image direct;
    ASSERT_TRUE(direct.initWithFile((root / "a" / "rgba.png").string()));
    direct.premultiplyAlpha();
    EXPECT_EQ(first->image.pixels(), direct.pixels());
    EXPECT_EQ(second->image.width(), 32u);
    while (queue.runSlices(1 << 20) > 0) {
    }
    EXPECT_TRUE(cut->isDone());
    EXPECT_FALSE(cut->wait());
    EXPECT_FALSE(cut->error.empty());
}
