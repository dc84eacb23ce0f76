/*
 * Feeds small property lists to the particle config loader and checks the description that comes
 * out. Two kinds of trouble are kept apart: a bad value or a bad embedded texture is replaced or
 * passed over and the load still succeeds, while a structurally broken document makes it fail and
 * leaves a default description behind. Most tests go through load() and use a log capture where
 * the message is part of the result. The inflater and the file name check are also called
 * directly, since their limits are easier to pin down that way.
 */
#include "engine/scene/ParticleConfig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ParticleFixtures.h"

using namespace particle_test;
using engine::ParticleConfig;
using engine::ParticleEmitterMode;

namespace {

// The fixed name is what the refusal test looks for in the log, so the two must change together.
// error may be left null when the reason does not matter.
bool load(const std::string& doc, ParticleConfig& out, std::string* error = nullptr) {
    return engine::loadParticleConfig(bytes(doc), out, error, "test.plist");
}

TEST(ParticleConfigLoad, MissingKeysTakeTheDocumentedDefaults) {
    LogCapture logs;
    ParticleConfig c;
    c.maxParticles = 999;  // the loader must overwrite stale values
    // configName is a key the loader has no field for; its presence must not make the load fail.
    ASSERT_TRUE(load(plist(pair("rotationStart", real(30)) + pair("startColorRed", real(0.5)) +
                           pair("configName", "<string>ignored</string>")),
                     c));
    EXPECT_EQ(c.maxParticles, 32);
    EXPECT_FLOAT_EQ(c.particleLifespan, 1.0f);
    EXPECT_FLOAT_EQ(c.duration, -1.0f);
    EXPECT_EQ(c.emitterType, ParticleEmitterMode::Gravity);
    EXPECT_FLOAT_EQ(c.angleVariance, 0.0f);
    EXPECT_FLOAT_EQ(c.speed, 0.0f);
    EXPECT_FLOAT_EQ(c.minRadiusVariance, 0.0f);
    EXPECT_FLOAT_EQ(c.startParticleSize, 32.0f);
    // The flag tells a default size of 32 from a 32 written in the document. It matters at the end
    // of this test, where the texture's width may replace a size that was not given.
    EXPECT_FALSE(c.startParticleSizeGiven);
    // Unlike the rotation and colour below, a missing finish size is not filled in from the start
    // size but stays at -1.
    EXPECT_FLOAT_EQ(c.finishParticleSize, -1.0f);
    // Missing finish values mean "no change over life".
    EXPECT_FLOAT_EQ(c.rotationEnd, 30.0f);
    EXPECT_FLOAT_EQ(c.finishColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 1.0f);
    // The same pair comes back in the clamping test, where an invalid blend factor falls back to
    // it.
    EXPECT_EQ(c.blendFuncSource, 1u);
    EXPECT_EQ(c.blendFuncDestination, 771u);
    EXPECT_EQ(c.yCoordFlipped, 1);
    EXPECT_TRUE(c.textureFileName.empty());
    EXPECT_FALSE(c.hasEmbeddedTexture());
    EXPECT_TRUE(logs.contains("keys missing"));

    // No size was given, so 64 takes the place of the default 32.
    c.useTextureWidthAsDefaultSize(64);
    EXPECT_FLOAT_EQ(c.startParticleSize, 64.0f);
}

TEST(ParticleConfigLoad, NumericValuesAreLooselyTyped) {
    struct Case {
        const char* value;
        int maxParticles;  // 32 is the default
    };
    // Fractions are cut off, not rounded (40.9 gives 40), spaces around a number are skipped, and
    // a sign or an exponent is accepted. Empty, non-finite or partly numeric text such as 40abc
    // counts as no number and leaves 32. An array is not searched for the number inside it.
    const Case cases[] = {
        {"<integer>40</integer>", 40},   {"<real>40.9</real>", 40},      {"<string> 40 </string>", 40},
        {"<real>+4e1</real>", 40},       {"<true/>", 1},                 {"<integer/>", 32},
        {"<real></real>", 32},           {"<real>nan</real>", 32},       {"<real>inf</real>", 32},
        {"<string>forty</string>", 32},  {"<real>40abc</real>", 32},     {"<date>2020-01-01</date>", 32},
        {"<array><real>4</real></array>", 32},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        ParticleConfig c;
        ASSERT_TRUE(load(plist(pair("maxParticles", k.value)), c));
        EXPECT_EQ(c.maxParticles, k.maxParticles);
    }
    ParticleConfig c;
    // The same looseness for other fields: an emitter type written as a real still selects a mode,
    // and a string holding a negative number becomes a float.
    ASSERT_TRUE(load(plist(pair("angle", "<real>-0.00</real>") + pair("emitterType", "<real>1</real>") +
                           pair("speed", "<integer>120</integer>") + pair("gravityy", "<string>-9.5</string>")),
                     c));
    EXPECT_FLOAT_EQ(c.angle, 0.0f);
    EXPECT_EQ(c.emitterType, ParticleEmitterMode::Radial);
    EXPECT_FLOAT_EQ(c.speed, 120.0f);
    EXPECT_FLOAT_EQ(c.gravity.y, -9.5f);
}

TEST(ParticleConfigLoad, KeysMatchCaseInsensitivelyAndTheLastDuplicateWins) {
    LogCapture logs;
    ParticleConfig c;
    // SPEED and speed are one key once case is ignored, so the second value, 20, replaces 10 and
    // the log reports a duplicate.
    ASSERT_TRUE(load(plist(pair("FinishParticleSizeVariance", real(3)) + pair("particleLifeSpan", real(2)) +
                           pair("SPEED", real(10)) + pair("speed", real(20))),
                     c));
    EXPECT_FLOAT_EQ(c.finishParticleSizeVariance, 3.0f);
    EXPECT_FLOAT_EQ(c.particleLifespan, 2.0f);
    EXPECT_FLOAT_EQ(c.speed, 20.0f);
    EXPECT_TRUE(logs.contains("duplicate key 'speed'"));
}

TEST(ParticleConfigLoad, BadValuesAreClampedOrDefaultedAndTheFileStillLoads) {
    struct Case {
        std::string pairs;
        std::function<bool(const ParticleConfig&)> check;
        // Null means that no message is looked for; it does not prove that the loader stayed
        // silent.
        const char* logged;
    };
    // Values out of range move to the nearest limit: a lifespan of 0.001 becomes 0.01 and 1e9
    // becomes 600. Any negative duration here ends up as -1, while 0 is kept and reported. Blend
    // factors stand or fall as a pair: 770 is accepted next to 1, but next to 12345 it is dropped
    // too and both defaults return. Angles wrap instead of clamping, so 450 gives 450 - 360 = 90.
    // A key without a value costs just that key, so gravityx keeps its 1.
    const Case cases[] = {
        {pair("maxParticles", "<integer>10000000</integer>"), [](auto& c) { return c.maxParticles == 16383; },
         "capped at 16383"},
        {pair("maxParticles", "<integer>0</integer>"), [](auto& c) { return c.maxParticles == 1; }, "raised to 1"},
        {pair("particleLifespan", real(0.001)), [](auto& c) { return c.particleLifespan == 0.01f; }, "clamped"},
        {pair("particleLifespan", real(1e9)), [](auto& c) { return c.particleLifespan == 600.0f; }, "clamped"},
        {pair("duration", real(-5)), [](auto& c) { return c.duration == -1.0f; }, nullptr},
        {pair("duration", real(0)), [](auto& c) { return c.duration == 0.0f; }, "emits nothing"},
        {pair("emitterType", "<integer>7</integer>"),
         [](auto& c) { return c.emitterType == ParticleEmitterMode::Gravity; }, "unknown emitterType"},
        {pair("blendFuncSource", "<integer>770</integer>") + pair("blendFuncDestination", "<integer>12345</integer>"),
         [](auto& c) { return c.blendFuncSource == 1 && c.blendFuncDestination == 771; }, "not valid"},
        {pair("blendFuncSource", "<integer>770</integer>") + pair("blendFuncDestination", "<integer>1</integer>"),
         [](auto& c) { return c.blendFuncSource == 770 && c.blendFuncDestination == 1; }, nullptr},
        // SRC_ALPHA_SATURATE is a source factor only.
        {pair("blendFuncSource", "<integer>1</integer>") + pair("blendFuncDestination", "<integer>776</integer>"),
         [](auto& c) { return c.blendFuncDestination == 771; }, "not valid"},
        {pair("startColorRed", real(1.5)) + pair("finishColorVarianceBlue", real(-2)),
         [](auto& c) { return c.startColor.r == 1.0f && c.finishColorVariance.b == 0.0f; }, "clamped"},
        {pair("angle", real(450)), [](auto& c) { return std::fabs(c.angle - 90.0f) < 1e-4f; }, nullptr},
        {pair("speed", real(1e30)), [](auto& c) { return c.speed == 100000.0f; }, "clamped"},
        {pair("startParticleSize", real(1e6)), [](auto& c) { return c.startParticleSize == 2048.0f; }, "clamped"},
        {pair("gravityx", real(1)) + "<key>gravityy</key>\n",
         [](auto& c) { return c.gravity.x == 1.0f && c.gravity.y == 0.0f; }, "has no value"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pairs);
        LogCapture logs;
        ParticleConfig c;
        // Asserted, because a refused load also leaves defaults, and some of the checks would then
        // pass for the wrong reason.
        ASSERT_TRUE(load(plist(k.pairs), c));
        EXPECT_TRUE(k.check(c));
        if (k.logged) {
            EXPECT_TRUE(logs.contains(k.logged));
        }
    }
}

TEST(ParticleConfigLoad, StructurallyBrokenOrHostileFilesAreRefused) {
    // Expanded, b would be a mere 40 letters (four times ten), so the refusal has to come from the
    // declarations and not from the size of the text.
    const std::string entities =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY a \"aaaaaaaaaa\"> <!ENTITY b \"&a;&a;&a;&a;\"> ]>\n"
        "<plist version=\"1.0\"><dict><key>textureFileName</key><string>&b;</string></dict></plist>";
    // The expected reason is the same as for the internal entities: declaring one is enough,
    // whatever it points to.
    const std::string external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY x SYSTEM \"file:///etc/passwd\"> ]>\n"
        "<plist><dict><key>textureFileName</key><string>&x;</string></dict></plist>";
    // Ten arrays, each closed again, so the document is well-formed XML and depth is what is left
    // to refuse.
    std::string deep = "<plist><dict><key>a</key>";
    for (int i = 0; i < 10; ++i) deep += "<array>";
    for (int i = 0; i < 10; ++i) deep += "</array>";
    deep += "</dict></plist>";
    // 6000 pairs make 12000 elements but only about 114 kB of text, so the element limit is
    // reached long before the 4 MiB limit.
    std::string many = "<plist><dict>";
    for (int i = 0; i < 6000; ++i) many += "<key>k</key><true/>";
    many += "</dict></plist>";
    // The opposite of the case above: 5 MiB in a single string, with very few elements.
    std::string huge = plist(pair("configName", "<string>" + std::string(5u << 20, 'x') + "</string>"));
    struct Case {
        const char* what;
        std::string doc;
        const char* reason;
    };
    // The reason is matched as well as the failure, so a document refused by the wrong check does
    // not pass. In the UTF-8 case, C3 announces a two-byte character but 28 is no valid second
    // byte.
    const Case cases[] = {
        {"entity declarations", entities, "entities"},
        {"external entity", external, "entities"},
        {"not XML", "this is not xml", "not XML"},
        {"unclosed", "<plist><dict><key>a</key>", "not XML"},
        {"empty", "", "empty"},
        {"wrong root", "<dict><key>a</key><real>1</real></dict>", "root"},
        {"no dict", "<plist><array/></plist>", "exactly one <dict>"},
        {"two dicts", "<plist><dict/><dict/></plist>", "exactly one <dict>"},
        {"too deep", deep, "nested"},
        {"too many elements", many, "elements"},
        {"not UTF-8", plist(pair("configName", "<string>\xC3\x28</string>")), "UTF-8"},
        {"over 4 MiB", huge, "over the limit"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LogCapture logs;
        ParticleConfig c;
        // Differs from the default, so finding 32 afterwards shows that a failed load resets the
        // description instead of leaving it untouched.
        c.maxParticles = 5;
        std::string error;
        EXPECT_FALSE(load(k.doc, c, &error));
        EXPECT_NE(error.find(k.reason), std::string::npos) << error;
        EXPECT_EQ(c.maxParticles, 32);  // a usable default description
        EXPECT_TRUE(logs.contains("test.plist' refused"));
    }
}

// ---- embedded textures ----------------------------------------------------

std::string withTexture(const std::string& base64Text, const std::string& element = "string") {
    return plist(pair("textureFileName", "<string>spark.png</string>") +
                 pair("textureImageData", "<" + element + ">" + base64Text + "</" + element + ">"));
}

TEST(ParticleConfigTexture, GzipZlibAndPlainPngDecode) {
    engine::Image expected;
    // Three by two rather than square, so that a mix-up of width and height would show. expected
    // receives the pixels the PNG was made from.
    const std::vector<std::uint8_t> png = tinyPng(3, 2, &expected);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> payload;
        const char* element;
    };
    const Case cases[] = {
        {"gzip", compress(png, 15 + 16), "string"},
        {"zlib", compress(png, 15), "string"},
        {"plain PNG", png, "string"},
        {"gzip in <data>", compress(png, 15 + 16), "data"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ParticleConfig c;
        ASSERT_TRUE(load(withTexture(base64(k.payload), k.element), c));
        ASSERT_TRUE(c.hasEmbeddedTexture());
        EXPECT_EQ(c.texture.width(), 3u);
        EXPECT_EQ(c.texture.height(), 2u);
        EXPECT_EQ(c.texture.pixels(), expected.pixels());
        EXPECT_FLOAT_EQ(c.startParticleSize, 3.0f);  // no size key: the texture's width
        EXPECT_EQ(c.textureFileName, "spark.png");
    }
}

TEST(ParticleConfigTexture, BadEmbeddedDataFallsBackToTheFileNameWithALogLine) {
    const std::vector<std::uint8_t> png = tinyPng(4, 4);
    std::vector<std::uint8_t> badCrc = compress(png, 15 + 16);
    // A gzip stream ends with four bytes of CRC-32 and four of length, so the sixth byte from the
    // end belongs to the checksum. The compressed data itself stays whole.
    badCrc[badCrc.size() - 6] ^= 0xFF;  // inside the gzip CRC-32
    // Two complete members in a row are valid gzip, but the loader takes one and refuses whatever
    // follows it.
    std::vector<std::uint8_t> twoMembers = compress(png, 15 + 16);
    const std::vector<std::uint8_t> second = compress(png, 15 + 16);
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    std::vector<std::uint8_t> truncated = compress(png, 15);
    // Half a stream stops before its end marker, which must be told apart from damaged data.
    truncated.resize(truncated.size() / 2);
    // The start of a big-endian TIFF. It is gzipped in its case below, so the format has to be
    // recognised after inflating.
    const std::vector<std::uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
    struct Case {
        const char* what;
        std::string base64Text;
        const char* reason;
    };
    // The second header claims just 2000 pixels in all, so a limit on the area alone would not be
    // what refuses it. Both PNGs also hold too little image data, yet the header is the expected
    // reason: it has to be judged before any pixels are decoded.
    const Case cases[] = {
        {"100000 x 100000 header", base64(compress(pngWithHeaderOnly(100000, 100000), 15 + 16)), "header refused"},
        {"2000 x 1 header", base64(pngWithHeaderOnly(2000, 1)), "header refused"},
        {"bad checksum", base64(badCrc), "broken"},
        {"two gzip members", base64(twoMembers), "after the end"},
        {"truncated", base64(truncated), "truncated"},
        {"TIFF", base64(compress(tiff, 15 + 16)), "TIFF"},
        {"not an image", base64(bytes("hello world, no image")), "neither gzip"},
        {"bad base64", "H4sI*AAA", "base64 alphabet"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LogCapture logs;
        ParticleConfig c;
        // The load succeeds although the picture is refused; the file name is left for finding a
        // texture.
        ASSERT_TRUE(load(withTexture(k.base64Text), c));
        EXPECT_FALSE(c.hasEmbeddedTexture());
        EXPECT_EQ(c.textureFileName, "spark.png");
        EXPECT_TRUE(logs.contains("embedded texture refused")) << (logs.lines.empty() ? "" : logs.lines.back());
        EXPECT_TRUE(logs.contains(k.reason)) << (logs.lines.empty() ? "" : logs.lines.back());
    }
}

TEST(ParticleConfigTexture, GzipBombStopsAtTheInflateCap) {
    // 32 MiB of zeros squeezes to about 32 KiB.
    const std::vector<std::uint8_t> bomb = compress(std::vector<std::uint8_t>(1u << 20, 0), 15 + 16, 32);
    // Keeps the input itself small, so the failures below cannot be put down to its size.
    ASSERT_LT(bomb.size(), 100000u);

    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(engine::inflateBounded(bomb, out, engine::ParticleLimits::kMaxInflatedBytes, &error));
    EXPECT_NE(error.find("passes"), std::string::npos) << error;
    // Nothing of the part inflated before the cap is handed out.
    EXPECT_TRUE(out.empty());
    // Cut in half, the stream still holds ~16 MiB: only an inflater that stops
    // at the cap reports the cap rather than the cut.
    const std::vector<std::uint8_t> cut(bomb.begin(), bomb.begin() + bomb.size() / 2);
    EXPECT_FALSE(engine::inflateBounded(cut, out, engine::ParticleLimits::kMaxInflatedBytes, &error));
    EXPECT_NE(error.find("passes"), std::string::npos) << error;

    // The same stream inflates when the cap allows it: the refusal is the cap, not the data.
    EXPECT_TRUE(engine::inflateBounded(bomb, out, 33u << 20));
    EXPECT_EQ(out.size(), 32u << 20);

    LogCapture logs;
    ParticleConfig c;
    ASSERT_TRUE(load(withTexture(base64(bomb)), c));
    EXPECT_FALSE(c.hasEmbeddedTexture());
    EXPECT_TRUE(logs.contains("embedded texture refused"));
}

TEST(ParticleConfigTexture, FileNamesMustStayInsideTheDataFolders) {
    struct Case {
        // A std::string and not a character pointer, because one case has a zero byte inside. It
        // gives its length of 6, without which the name would end after the a.
        std::string name;
        bool ok;
    };
    // A subfolder with forward slashes passes, and so does an upper-case extension. A parent step
    // is refused wherever it stands, even in fx/../x.png, which would end up inside the folder
    // again. A drive letter is refused with or without a slash after it, and .png fails for having
    // nothing before the dot.
    const Case cases[] = {
        {"star.png", true},         {"fx/star.png", true},      {"STAR.PNG", true},
        {"../../x.png", false},     {"fx/../x.png", false},     {"..", false},
        {"/abs/x.png", false},      {"C:\\x.png", false},       {"C:x.png", false},
        {"fx\\x.png", false},       {"http://h/x.png", false},  {"x.jpg", false},
        {".png", false},            {"", false},                {std::string(300, 'a') + ".png", false},
        {std::string("a\0.png", 6), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(engine::isAcceptableTextureFileName(k.name), k.ok);
    }
}

}  // namespace
