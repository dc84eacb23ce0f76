// The generated art against what the game asks for: every picture, sound and
// particle description the game loads by name (string literals and "%d"
// patterns in Classes/) must be in tools/artgen/manifest.txt, the manifest must
// hold the full set the game is designed around, and nothing generated may go
// unused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DressUpCategories.h"
#include "MakeUpCategories.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes in one go. A file that cannot be opened gives an empty string
// instead of an error, so callers simply find nothing in it.
std::string readText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A missing manifest gives an empty set, not a failure here; HoldsTheFullDesignedSet asserts on
// that case. Being a set, it hides duplicate lines.
std::set<std::string> manifest() {
    std::set<std::string> names;
    std::ifstream f(fs::path(VELMORA_SOURCE_DIR) / "tools/artgen/manifest.txt");
    std::string line;
    while (std::getline(f, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Only trailing spaces and carriage returns have been trimmed, so a manifest saved with
        // CRLF still compares equal. A '#' marks a comment in the first column only; an indented
        // one would be taken as a name.
        if (!line.empty() && line[0] != '#') names.insert(line);
    }
    return names;
}

// String literals of C++ source, comments skipped, escapes resolved.
std::vector<std::string> stringLiterals(const std::string& src) {
    // One forward pass in which each branch consumes a whole token. That keeps quotes inside
    // comments, and comment marks inside strings, from being mistaken for the start of something.
    // Literals standing side by side come out as separate entries, not joined as the compiler
    // would join them.
    std::vector<std::string> out;
    std::size_t i = 0, n = src.size();
    while (i < n) {
        char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            // A block comment that is never closed swallows the rest of the source, which ends the
            // loop.
            std::size_t e = src.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else if (c == '\'') {
            // Character literals are skipped because '"' would otherwise open a string and shift
            // every quote after it. A backslash steps over two characters, so '\'' does not end at
            // its escaped quote. This can carry i past n, which the i < n tests allow for.
            ++i;
            while (i < n && src[i] != '\'') i += (src[i] == '\\') ? 2 : 1;
            ++i;
        } else if (c == '"') {
            std::string lit;
            ++i;
            while (i < n && src[i] != '"') {
                if (src[i] == '\\' && i + 1 < n) {
                    char e = src[i + 1];
                    // Only \n and \t are translated. Other escapes keep the character after the
                    // backslash, which is right for \" and \\.
                    lit += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                } else {
                    lit += src[i++];
                }
            }
            ++i;
            out.push_back(lit);
        } else {
            ++i;
        }
    }
    return out;
}

// The name must be longer than its extension, so a bare ".png" used for building names does not
// count. Text with a space is taken for a message rather than a file, apart from the one sound
// whose name really has a space.
bool isDataName(const std::string& s) {
    for (const char* ext : {".png", ".plist", ".mp3"})
        if (s.size() > std::strlen(ext) && s.compare(s.size() - std::strlen(ext), std::string::npos, ext) == 0)
            return s.find(' ') == std::string::npos || s == "Other button.mp3";
    return false;
}

// "%d" (also "%i", "%02d") stands for a number; everything else is literal.
std::regex patternRegex(const std::string& pat) {
    // Builds the expression character by character: "dressup_Bg%02d.png" becomes
    // "dressup_Bg[0-9]+\.png". The width is dropped, so both Bg9 and Bg09 match.
    std::string re;
    for (std::size_t i = 0; i < pat.size(); ++i) {
        char c = pat[i];
        if (c == '%') {
            // j runs over the width digits to the conversion letter. If that is not d or i, the
            // '%' falls through and is kept as a literal character.
            std::size_t j = i + 1;
            while (j < pat.size() && (std::isdigit(static_cast<unsigned char>(pat[j])))) ++j;
            if (j < pat.size() && (pat[j] == 'd' || pat[j] == 'i')) {
                re += "[0-9]+";
                // Leaves i on the conversion letter; the loop's own ++i then moves past it.
                i = j;
                continue;
            }
        }
        // Without the escape, the brackets of a name like "hue_slider[1].png" would be read as a
        // character class and the dot would match any character.
        if (std::strchr(".[]()*+?^$|{}\\", c)) re += '\\';
        re += c;
    }
    return std::regex(re);
}

// Names the game writes at run time (captured photos), not data files.
bool writtenAtRunTime(std::string s) {
    // The argument is a copy, so the leading slash of a path tail can be cut off before comparing.
    if (!s.empty() && s[0] == '/') s.erase(0, 1);
    return s == "Tovelin_girl1.png" || s == "Tovelin_girl2.png";
}

// Names found in the game's sources: plain ones are looked up exactly, those holding a '%' go
// through patternRegex.
struct CodeNames {
    std::set<std::string> plain;
    std::vector<std::string> patterns;
    // Set once a source file has been seen, even one without a data name, so the tests can tell
    // "no sources" from "no names".
    bool any = false;
};

CodeNames scanClasses() {
    CodeNames names;
    fs::path dir = fs::path(VELMORA_SOURCE_DIR) / "Classes";
    // With an error code, opening a missing directory gives an empty range instead of throwing;
    // any then stays false and the tests that need sources skip.
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        names.any = true;
        for (auto& lit : stringLiterals(readText(e.path()))) {
            if (!isDataName(lit) || writtenAtRunTime(lit)) continue;
            if (lit.find('%') != std::string::npos) names.patterns.push_back(lit);
            else names.plain.insert(lit);
        }
    }
    return names;
}

std::vector<std::string> particleTextures() {
    std::vector<std::string> out;
    std::error_code ec;
    std::regex tex("<key>textureFileName</key>\\s*<string>([^<]*)</string>");
    for (auto& e : fs::directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "Resources/particles", ec)) {
        if (e.path().extension() != ".plist") continue;
        std::string text = readText(e.path());
        std::smatch m;
        // Only the first texture entry of a description counts. One without an entry yields a
        // message in place of a name; the manifest cannot be expected to hold it, so
        // HoldsTheFullDesignedSet fails and names the file.
        if (std::regex_search(text, m, tex)) out.push_back(m[1]);
        else out.push_back("(no texture in " + e.path().filename().string() + ")");
    }
    return out;
}

// The full set the game is designed around: single names and numbered families.
struct Family {
    // Must hold one integer conversion, since fill() passes it to snprintf. Only the pointer is
    // kept, so the text has to outlive the Family.
    const char* pattern;
    // Both ends are included; from greater than to means no names at all.
    int from, to;
};
const char* const kSingles[] = {
    "Splash_Screen.png", "Bg_Home_Screen.png", "HS_Character.png", "img_btn_Play.png", "img_btn_Sound_On.png",
    "img_btn_Sound_Off.png", "img_btn_moreapp.png", "Game_Title.png", "LS_bg.png", "LS_character.png", "homeBtn.png",
    "loading_bg.png", "loading_shape.png", "loading_logo.png", "loading_label.png", "loading_dot.png",
    "loading_progressbar_back.png", "loading_progressbar.png", "makeup_Bg.png", "btn_menu_btn.png", "nextBtn.png",
    "spaPanel.png", "imgpanel_prevNext.png", "makeup_sidepanel.png", "makeup_normalobjectpanel.png",
    "hue_slider[1].png", "slider_btnlight.png", "img_extraPanel.png", "img_extracontrol_Btn.png", "img_char_body.png",
    "makeup_eyewhitepart.png", "makeup_eyeball_df.png", "makeup_eyelash_df.png", "makeup_charlips.png",
    "Loading_screen.png", "btn_done.png", "btn_mainShare.png", "btn_Camera.png", "btn_bgchange.png",
    "imgparticles_Btn.png", "all_btn_hide_Show.png", "dressup_charBody.png", "dressup_Eye_White_Part.png",
    "img_charthumb_props_up.png", "dressup_Default_Eye_Ball.png", "dressup_Lips_Default.png", "dressup_eyelashdf.png",
    "dressup_Eye_Liner.png", "img_dress_panel.png", "dresspanel_close_icon.png", "img_dressupbottom_panel.png",
    "PA_close.png", "img_transparent_black.png", "image_Frame.png", "visit_Share_1.png", "Zaraz.png",
    "p0_allScreenSexyPollen.plist", "starlight.plist", "click.plist", "done.plist", "attrection_star.plist",
    "toolComplete.plist", "change_snow.plist", "magic_complete.plist", "change2.plist", "magic.plist", "loading.plist",
    "e001.plist", "e002.plist", "e003.plist", "e004.plist", "e005.plist", "Other button.mp3", "TapSound.mp3",
    "star.mp3", "click.mp3", "click_btn.mp3", "camera1.mp3", "p1_magical.mp3", "prizeBlinkForever.mp3",
    "TovelinBgMusic.mp3"};
// Families the category tables do not list (those come from the tables
// below): the level choices, the panel's controls, the backgrounds, the
// picker's buttons, and the dress-up bride's make-up pictures.
const Family kFamilies[] = {
    {"img_levelitem%d.png", 1, 2},          {"img_extrapanelitem%d.png", 1, 5},
    {"dressup_Bg%d.png", 1, 9},             {"imgparticle_btn%d.png", 1, 5},
    {"dressupeyeball_use%d.png", 1, 20},    {"dressup_lipuse%d.png", 1, 20},
    {"dressup_eyeshadowuse_%d.png", 1, 20}, {"dressup_eyelashuse_%d.png", 1, 20},
    {"dressup_hairuse_%d.png", 1, 20},      {"dressup_earinguse_%d.png", 1, 20},
    {"dressup_blushuse_%d.png", 1, 20},     {"dressup_noseringuse_%d.png", 1, 40},
    {"dressup_tikouse_%d.png", 1, 20},      {"dressup_tiarause_%d.png", 1, 20},
    {"dressup_bindiuse_%d.png", 1, 20},     {"dressup_necklaceuse_%d.png", 1, 20},
};

// Each studio's category table: its buttons, every thumbnail and every item
// picture (a make-up list's last thumbnail is its none item, with no picture).
std::vector<Family> categoryFamilies() {
    std::vector<Family> out{{"makeup_panelitem%d.png", 1, makeup::kCategoryCount},
                            {"dressup_bottomitem%d.png", 1, dressup::kCategoryCount}};
    // The tables are read from index 1 up to and including the count, so entry 0 is never looked
    // at.
    for (int c = 1; c <= makeup::kCategoryCount; ++c) {
        const makeup::Category& k = makeup::kCategories[c];
        out.push_back({k.thumbPattern, 1, k.count});
        // With a count of 21 this asks for thumbnails 1 to 21 but pictures 1 to 20.
        out.push_back({k.picture, 1, k.count - 1});
    }
    for (int c = 1; c <= dressup::kCategoryCount; ++c) {
        const dressup::Category& k = dressup::kCategories[c];
        out.push_back({k.thumbPattern, 1, k.count});
        out.push_back({k.picture, 1, k.count});
    }
    return out;
}

std::string fill(const char* pattern, int i) {
    // Longer results are cut to 127 characters, which would then show up as a name missing from
    // the manifest.
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, i);
    return buf;
}

TEST(ArtManifest, HoldsTheFullDesignedSet) {
    auto m = manifest();
    // Stops here on an empty manifest, so one clear message replaces a failure for each expected
    // name. The checks below use EXPECT and go on, listing all that is missing in one run.
    ASSERT_FALSE(m.empty()) << "tools/artgen/manifest.txt is missing or empty";
    for (const char* n : kSingles) EXPECT_TRUE(m.count(n)) << n;
    std::vector<Family> families(std::begin(kFamilies), std::end(kFamilies));
    for (const Family& f : categoryFamilies()) families.push_back(f);
    for (const Family& f : families)
        for (int i = f.from; i <= f.to; ++i) EXPECT_TRUE(m.count(fill(f.pattern, i))) << fill(f.pattern, i);
    for (auto& t : particleTextures()) EXPECT_TRUE(m.count(t)) << "particle picture " << t;
}

// A pattern passes as soon as one manifest name matches it, so a gap in a numbered family goes
// unnoticed here; the test above checks those number by number.
TEST(ArtManifest, EveryNameTheCodeAsksForIsGenerated) {
    CodeNames code = scanClasses();
    if (!code.any) GTEST_SKIP() << "no game sources yet";
    auto m = manifest();
    for (auto& n : code.plain) EXPECT_TRUE(m.count(n)) << "the game loads " << n << ", which is not generated";
    for (auto& p : code.patterns) {
        std::regex re = patternRegex(p);
        bool hit = std::any_of(m.begin(), m.end(), [&](const std::string& n) { return std::regex_match(n, re); });
        EXPECT_TRUE(hit) << "no generated file matches the pattern " << p;
    }
}

TEST(ArtManifest, EveryGeneratedNameIsUsed) {
    CodeNames code = scanClasses();
    // Without sources almost everything in the manifest would be reported as unused, so the test
    // skips.
    if (!code.any) GTEST_SKIP() << "no game sources yet";
    std::vector<std::regex> res;
    // Compiled once up front, because each manifest name may be tried against all of them.
    for (auto& p : code.patterns) res.push_back(patternRegex(p));
    std::set<std::string> textures;
    for (auto& t : particleTextures()) textures.insert(t);
    for (auto& n : manifest()) {
        // A particle picture counts as used through its description, since the sources need not
        // mention it.
        bool used = code.plain.count(n) || textures.count(n) ||
                    std::any_of(res.begin(), res.end(), [&](const std::regex& r) { return std::regex_match(n, r); });
        EXPECT_TRUE(used) << n << " is generated but nothing loads it";
    }
}

TEST(ArtManifest, ScannerReadsLiteralsAndPatterns) {
    // Holds a name in each kind of comment, a quote as a character literal, and escaped quotes
    // inside a string. If the scanner lost its place at any of them, the list expected below would
    // change.
    const std::string src =
        "// \"commented.png\"\n"
        "auto a = \"makeup_hairuse_%d.png\"; /* \"block.png\" */ char q = '\"';\n"
        "auto b = \"hue_slider[1].png\"; auto c = \"say \\\"hi\\\"\"; auto d = \"Other button.mp3\";\n";
    auto lits = stringLiterals(src);
    std::vector<std::string> names;
    for (auto& l : lits)
        if (isDataName(l)) names.push_back(l);
    EXPECT_EQ(names, (std::vector<std::string>{"makeup_hairuse_%d.png", "hue_slider[1].png", "Other button.mp3"}));
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The second case needs at least one digit to fail as it should; the last differs only in
    // where the underscore stands, showing that the text around the number is matched exactly.
    const Case cases[] = {{"makeup_hairuse_%d.png", "makeup_hairuse_20.png", true},
                          {"makeup_hairuse_%d.png", "makeup_hairuse_.png", false},
                          {"dressup_lipuse%d.png", "dressup_lipuse7.png", true},
                          {"dressup_Bg%02d.png", "dressup_Bg09.png", true},
                          {"makeup_necklace_use_%d.png", "makeup_necklaceuse_3.png", false}};
    for (const Case& c : cases) EXPECT_EQ(std::regex_match(c.name, patternRegex(c.pattern)), c.match) << c.pattern;
}

}  // namespace
