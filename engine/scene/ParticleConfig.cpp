/*
 * Turns a plist description of a particle effect into a ParticleConfig. loadParticleConfig()
 * resets the result and runs a Loader, which first checks and parses the document into a map of
 * raw values by lower-case key, then converts and bounds them into the result. Structural faults
 * refuse the whole file, while a bad single value is logged and its default stays. An embedded
 * picture goes through base64, an optional bounded inflate and a PNG check before it is decoded.
 * Size and count limits are tested before the work they bound.
 */
#include "engine/scene/ParticleConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"

namespace engine {

// Applies only when the file gave no usable start size, so it has to run after the float keys are
// read. A width that is zero, negative or not finite changes nothing, and 2048 matches the bound
// kSize puts on a written size.
void ParticleConfig::useTextureWidthAsDefaultSize(float width) {
    if (!startParticleSizeGiven && std::isfinite(width) && width > 0)
        startParticleSize = std::min(width, 2048.0f);
}

namespace {

// Callers may pass a null error when they do not want the reason.
void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Touches ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through unchanged.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (lowerAscii(s[s.size() - suffix.size() + i]) != lowerAscii(suffix[i])) return false;
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = p[i];
        if (c < 0x80) { ++i; continue; }
        std::size_t len;
        std::uint32_t cp;
        // The lead byte gives the sequence length and the top bits of the code point. For C3 A9,
        // C3 leaves 3 and A9 adds 0x29, so cp = (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // Written as a subtraction, which cannot wrap because i < n. It refuses a sequence cut off
        // by the end of the buffer before its bytes are read.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The smallest code point that needs each length, indexed by len. C0 80 decodes to 0,
        // below 0x80, and is refused as overlong.
        static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool hasPngSignature(const std::vector<std::uint8_t>& b) {
    static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

// A guess from the first two bytes; inflate has the final word. A zlib header has method 8 in the
// low nibble, a window code of at most 7 in the high one, and a 16-bit value divisible by 31: 78
// 9C is 30876 = 31 * 996.
bool looksCompressed(const std::vector<std::uint8_t>& b) {
    if (b.size() < 2) return false;
    if (b[0] == 0x1F && b[1] == 0x8B) return true;                                  // gzip
    return (b[0] & 0x0F) == 8 && (b[0] >> 4) <= 7 && ((b[0] << 8) | b[1]) % 31 == 0;  // zlib
}

// ---- plist values ---------------------------------------------------------

enum class ValueKind { Number, String, Bool, Data, Other };

// One plist value before conversion, kept as text because the type it must have depends on the key
// that later asks for it.
struct RawValue {
    ValueKind kind = ValueKind::Other;
    std::string text;  // element text; "1"/"0" for true/false
    // The tag name, kept so that a log line can say what stood in place of a number.
    std::string element;
};

// Missing and Bad both leave the default in force but are reported differently: missing keys are
// gathered into one line, while a bad value gets a line of its own.
enum class Parsed { Ok, Missing, Bad };

// The element type is read loosely: a number inside a string element counts, and true and false
// read as 1 and 0. An empty element is Missing rather than Bad. Use `out` only after Ok.
Parsed parseNumber(const RawValue& v, double& out) {
    if (v.kind == ValueKind::Data || v.kind == ValueKind::Other) return Parsed::Bad;
    std::string_view s = trim(v.text);
    if (s.empty()) return Parsed::Missing;
    if (s.front() == '+') s.remove_prefix(1);
    return parseFiniteDouble(s, out) ? Parsed::Ok : Parsed::Bad;
}

// Joins all direct text and CDATA pieces, since one value can be split over several nodes. Text
// inside nested elements is not collected.
std::string collectText(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    return text;
}

// An element of another type, such as an array, becomes Other with empty text, which parseNumber()
// reports as Bad.
RawValue readValue(const pugi::xml_node& node) {
    RawValue v;
    v.element = node.name();
    if (v.element == "real" || v.element == "integer") v.kind = ValueKind::Number;
    else if (v.element == "string") v.kind = ValueKind::String;
    else if (v.element == "data") v.kind = ValueKind::Data;
    else if (v.element == "true" || v.element == "false") v.kind = ValueKind::Bool;
    if (v.kind == ValueKind::Bool) v.text = v.element == "true" ? "1" : "0";
    else if (v.kind != ValueKind::Other) v.text = collectText(node);
    return v;
}

// ---- key table --------------------------------------------------------------

using FloatRef = float& (*)(ParticleConfig&);

// How applyValues() bounds a value: Magnitude clamps to plus or minus the key's limit, Unit clamps
// to 0..1, and AngleMod360 keeps the remainder after whole turns.
enum class Range { Magnitude, Unit, AngleMod360 };

// One row ties a key to its field. The name must be lower case, because parseDocument() lowers the
// keys it stores and the lookup is exact.
struct FloatKey {
    const char* name;  // lower case
    FloatRef ref;
    Range range;
    float limit;  // magnitude bound for Range::Magnitude
};

// The lambda captures nothing, so it converts to the plain function pointer FloatRef. Returning a
// reference lets the loader both write the field and compare its address.
#define PC_FIELD(expr) [](ParticleConfig& c) -> float& { return c.expr; }

constexpr float kForce = 100000.0f, kLength = 100000.0f, kAngle = 100000.0f, kSize = 2048.0f;

// Each row is looked up once per file, so a new float setting needs only a field and a row here.
// Keys with rules of their own, such as maxparticles and duration, are handled in applyValues()
// instead.
const FloatKey kFloatKeys[] = {
    {"particlelifespanvariance", PC_FIELD(particleLifespanVariance), Range::Magnitude, 600.0f},
    {"sourcepositionx", PC_FIELD(sourcePosition.x), Range::Magnitude, 1.0e6f},
    {"sourcepositiony", PC_FIELD(sourcePosition.y), Range::Magnitude, 1.0e6f},
    {"sourcepositionvariancex", PC_FIELD(sourcePositionVariance.x), Range::Magnitude, kLength},
    {"sourcepositionvariancey", PC_FIELD(sourcePositionVariance.y), Range::Magnitude, kLength},
    {"angle", PC_FIELD(angle), Range::AngleMod360, 0},
    {"anglevariance", PC_FIELD(angleVariance), Range::Magnitude, kAngle},
    {"speed", PC_FIELD(speed), Range::Magnitude, kForce},
    {"speedvariance", PC_FIELD(speedVariance), Range::Magnitude, kForce},
    {"gravityx", PC_FIELD(gravity.x), Range::Magnitude, kForce},
    {"gravityy", PC_FIELD(gravity.y), Range::Magnitude, kForce},
    {"radialacceleration", PC_FIELD(radialAcceleration), Range::Magnitude, kForce},
    {"radialaccelvariance", PC_FIELD(radialAccelVariance), Range::Magnitude, kForce},
    {"tangentialacceleration", PC_FIELD(tangentialAcceleration), Range::Magnitude, kForce},
    {"tangentialaccelvariance", PC_FIELD(tangentialAccelVariance), Range::Magnitude, kForce},
    {"maxradius", PC_FIELD(maxRadius), Range::Magnitude, kLength},
    {"maxradiusvariance", PC_FIELD(maxRadiusVariance), Range::Magnitude, kLength},
    {"minradius", PC_FIELD(minRadius), Range::Magnitude, kLength},
    {"minradiusvariance", PC_FIELD(minRadiusVariance), Range::Magnitude, kLength},
    {"rotatepersecond", PC_FIELD(rotatePerSecond), Range::Magnitude, kAngle},
    {"rotatepersecondvariance", PC_FIELD(rotatePerSecondVariance), Range::Magnitude, kAngle},
    {"startparticlesize", PC_FIELD(startParticleSize), Range::Magnitude, kSize},
    {"startparticlesizevariance", PC_FIELD(startParticleSizeVariance), Range::Magnitude, kSize},
    {"finishparticlesize", PC_FIELD(finishParticleSize), Range::Magnitude, kSize},
    {"finishparticlesizevariance", PC_FIELD(finishParticleSizeVariance), Range::Magnitude, kSize},
    // Spin is end minus start, so these are bounded, not reduced modulo 360.
    {"rotationstart", PC_FIELD(rotationStart), Range::Magnitude, kAngle},
    {"rotationstartvariance", PC_FIELD(rotationStartVariance), Range::Magnitude, kAngle},
    {"rotationend", PC_FIELD(rotationEnd), Range::Magnitude, kAngle},
    {"rotationendvariance", PC_FIELD(rotationEndVariance), Range::Magnitude, kAngle},
    {"startcolorred", PC_FIELD(startColor.r), Range::Unit, 0},
    {"startcolorgreen", PC_FIELD(startColor.g), Range::Unit, 0},
    {"startcolorblue", PC_FIELD(startColor.b), Range::Unit, 0},
    {"startcoloralpha", PC_FIELD(startColor.a), Range::Unit, 0},
    {"startcolorvariancered", PC_FIELD(startColorVariance.r), Range::Unit, 0},
    {"startcolorvariancegreen", PC_FIELD(startColorVariance.g), Range::Unit, 0},
    {"startcolorvarianceblue", PC_FIELD(startColorVariance.b), Range::Unit, 0},
    {"startcolorvariancealpha", PC_FIELD(startColorVariance.a), Range::Unit, 0},
    {"finishcolorred", PC_FIELD(finishColor.r), Range::Unit, 0},
    {"finishcolorgreen", PC_FIELD(finishColor.g), Range::Unit, 0},
    {"finishcolorblue", PC_FIELD(finishColor.b), Range::Unit, 0},
    {"finishcoloralpha", PC_FIELD(finishColor.a), Range::Unit, 0},
    {"finishcolorvariancered", PC_FIELD(finishColorVariance.r), Range::Unit, 0},
    {"finishcolorvariancegreen", PC_FIELD(finishColorVariance.g), Range::Unit, 0},
    {"finishcolorvarianceblue", PC_FIELD(finishColorVariance.b), Range::Unit, 0},
    {"finishcolorvariancealpha", PC_FIELD(finishColorVariance.a), Range::Unit, 0},
};

#undef PC_FIELD

// 64-bit so the comparisons with the unsigned factors stay signed where long is 32 bits.
bool isValidBlendFactor(std::int64_t v, bool source) {
    // Saturate is accepted as a source factor only. The remaining factors are tested as one
    // unbroken range from kSrcColor to kOneMinusDstColor.
    if (v == blend::kZero || v == blend::kOne) return true;
    if (v == blend::kSrcAlphaSaturate) return source;
    return v >= blend::kSrcColor && v <= blend::kOneMinusDstColor;
}

// Loads one file. Its map and missing list are not cleared between runs, so each load needs a new
// Loader, and the config it refers to must outlive it.
class Loader {
public:
    Loader(ParticleConfig& out, std::string_view name) : _out(out), _name(name.empty() ? "(memory)" : name) {}

    bool run(const std::vector<std::uint8_t>& xml, std::string& error);

private:
    // Fills _values and leaves _out alone; false means the whole file is refused.
    bool parseDocument(const std::vector<std::uint8_t>& xml, std::string& error);
    // Cannot fail: a value that does not fit is clamped or left at its default, with a log line.
    void applyValues();
    // Ok: `out` holds a finite value. Missing and Bad are logged/collected.
    Parsed number(const char* key, double& out);
    bool integer(const char* key, double lo, double hi, long& out);
    void note(const std::string& message) const { log("particle config '%s': %s", _name.c_str(), message.c_str()); }

    ParticleConfig& _out;
    std::string _name;
    // Keyed by lower-case name, so lookups do not depend on the file's spelling of capitals.
    std::unordered_map<std::string, RawValue> _values;
    std::vector<std::string> _missing;
};

bool Loader::run(const std::vector<std::uint8_t>& xml, std::string& error) {
    if (!parseDocument(xml, error)) return false;
    applyValues();
    return true;
}

// Runs the cheap tests on raw bytes first, then parses, then checks the tree's shape, and only
// then collects values. Faults put in `error` stop the load; those passed to note() do not.
bool Loader::parseDocument(const std::vector<std::uint8_t>& xml, std::string& error) {
    if (xml.empty()) {
        error = "empty file";
        return false;
    }
    if (xml.size() > ParticleLimits::kMaxFileBytes) {
        error = "file is " + std::to_string(xml.size()) + " bytes, over the limit of " +
                std::to_string(ParticleLimits::kMaxFileBytes);
        return false;
    }
    // A tag pair holds two '<', so far more of them than allowed elements is
    // refused before pugixml builds a node for each.
    if (std::count(xml.begin(), xml.end(), '<') > 2 * ParticleLimits::kMaxElements + 64) {
        error = "more than " + std::to_string(ParticleLimits::kMaxElements) + " elements";
        return false;
    }
    // The parser is told below that the input is UTF-8 and does no detection of its own, so the
    // bytes have to be checked here.
    if (!isValidUtf8(xml.data(), xml.size())) {
        error = "not well-formed UTF-8";
        return false;
    }
    pugi::xml_document doc;
    // pugixml never loads external resources and expands only the predefined
    // and numeric references; the DOCTYPE is kept as a node so it can be checked.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    for (pugi::xml_node n : doc.children()) {
        if (n.type() != pugi::node_doctype) continue;
        // Lowered first so the search finds the declaration in any mix of capitals.
        std::string body = lowerCopy(n.value());
        if (body.find("<!entity") != std::string::npos) {
            error = "the DOCTYPE declares entities";
            return false;
        }
    }
    // Bound depth and element count without recursion.
    {
        struct Item { pugi::xml_node node; int depth; };
        // The document element starts at depth 1 and counts towards the element limit. An explicit
        // stack keeps deep nesting from using up the call stack before the depth test sees it.
        std::vector<Item> stack{{doc.document_element(), 1}};
        int elements = 0;
        while (!stack.empty()) {
            const Item it = stack.back();
            stack.pop_back();
            if (++elements > ParticleLimits::kMaxElements) {
                error = "more than " + std::to_string(ParticleLimits::kMaxElements) + " elements";
                return false;
            }
            if (it.depth > ParticleLimits::kMaxDepth) {
                error = "elements nested deeper than " + std::to_string(ParticleLimits::kMaxDepth);
                return false;
            }
            for (pugi::xml_node c = it.node.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element) stack.push_back({c, it.depth + 1});
        }
    }
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") != 0) {
        error = std::string("root element is <") + root.name() + ">, not <plist>";
        return false;
    }
    // Ends up as the last element child, which is the right one only because the test after the
    // loop insists on exactly one.
    pugi::xml_node dict;
    int rootChildren = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        ++rootChildren;
        dict = c;
    }
    if (rootChildren != 1 || std::strcmp(dict.name(), "dict") != 0) {
        error = "<plist> does not hold exactly one <dict>";
        return false;
    }

    // Keys and values are siblings, paired by order: a key waits in `pending` until the next
    // element that is not a key takes it. In the sequence key angle, key speed, real 5, angle is
    // noted as having no value and speed becomes 5.
    int keys = 0;
    std::string pending;
    bool havePending = false;
    for (pugi::xml_node c = dict.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::strcmp(c.name(), "key") == 0) {
            if (havePending) note("key '" + pending + "' has no value");
            const std::string name = std::string(trim(collectText(c)));
            // Counts each key element, repeats included, so duplicates cannot get round the limit.
            if (++keys > ParticleLimits::kMaxKeys) {
                error = "more than " + std::to_string(ParticleLimits::kMaxKeys) + " keys";
                return false;
            }
            if (name.size() > ParticleLimits::kMaxKeyBytes) {
                error = "a key is longer than " + std::to_string(ParticleLimits::kMaxKeyBytes) + " bytes";
                return false;
            }
            pending = lowerCopy(name);
            havePending = true;
            continue;
        }
        if (!havePending) {
            note(std::string("<") + c.name() + "> without a key, ignored");
            continue;
        }
        // The key is used up whatever its value turns out to be, so a second value after it is
        // noted as having no key.
        havePending = false;
        RawValue v = readValue(c);
        // Picture data is exempt here because decodeEmbeddedTexture() applies its own, larger
        // limit. Other overlong values are replaced by an empty Other value, so the key still
        // counts as present but holds nothing usable.
        if (pending != "textureimagedata" && v.text.size() > ParticleLimits::kMaxStringBytes) {
            note("value of '" + pending + "' is longer than 1 KiB, ignored");
            v = RawValue{};
        }
        // Keys that differ only in capitals meet here, because both were lowered: Angle followed
        // by angle is a duplicate, and the later value replaces the earlier.
        auto [it, inserted] = _values.insert_or_assign(pending, std::move(v));
        (void)it;
        if (!inserted) note("duplicate key '" + pending + "', the last one is kept");
    }
    // Catches a key at the very end, which no later element could report.
    if (havePending) note("key '" + pending + "' has no value");
    return true;
}

Parsed Loader::number(const char* key, double& out) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _missing.emplace_back(key);
        return Parsed::Missing;
    }
    const Parsed p = parseNumber(it->second, out);
    // A key with an empty value joins the absent ones in the summary line.
    if (p == Parsed::Missing) _missing.emplace_back(key);
    if (p == Parsed::Bad)
        note(std::string("'") + key + "' is not a finite number (<" + it->second.element + ">), default used");
    return p;
}

// Drops the fraction towards zero, so 1.9 reads as 1, then clamps to lo..hi. On false `out` is
// untouched and the caller's preset stands. The bounds must fit a long, since the cast relies on
// the clamp; 1e9 fits even where long is 32 bits.
bool Loader::integer(const char* key, double lo, double hi, long& out) {
    double d = 0;
    if (number(key, d) != Parsed::Ok) return false;
    d = std::trunc(d);
    if (d < lo || d > hi) {
        const double c = std::clamp(d, lo, hi);
        log("particle config '%s': '%s' = %.0f is out of range, clamped to %.0f", _name.c_str(), key, d, c);
        d = c;
    }
    out = static_cast<long>(d);
    return true;
}

// Order matters: fallbacks that copy start values run after the whole float table, the texture
// width is applied once it is known whether a start size was given, and the missing keys are
// logged when all number lookups are done.
void Loader::applyValues() {
    ParticleConfig& c = _out;
    double d = 0;
    long n = 0;

    if (number("maxparticles", d) == Parsed::Ok) {
        // Truncated before the tests, so 0.9 becomes 0 and is raised to 1. Both bounds are applied
        // while the value is still a double, because casting a huge one to int would be undefined.
        d = std::trunc(d);
        if (d > ParticleLimits::kMaxParticles) {
            log("particle config '%s': asks for %.0f particles, capped at %d", _name.c_str(), d,
                ParticleLimits::kMaxParticles);
            d = ParticleLimits::kMaxParticles;
        } else if (d < 1) {
            log("particle config '%s': maxParticles %.0f raised to 1", _name.c_str(), d);
            d = 1;
        }
        c.maxParticles = static_cast<int>(d);
    }
    if (number("particlelifespan", d) == Parsed::Ok) {
        // The lower bound keeps the lifespan above zero, whatever the file says.
        const double clamped = std::clamp(d, 0.01, 600.0);
        if (clamped != d)
            log("particle config '%s': particleLifespan %g clamped to %g", _name.c_str(), d, clamped);
        c.particleLifespan = static_cast<float>(clamped);
    }
    if (number("duration", d) == Parsed::Ok) {
        // Any negative duration is folded into the single value -1, so -5 and -0.5 are stored
        // alike. Zero is kept as written, with only a log line.
        if (d < 0) d = -1;
        else if (d == 0) log("particle config '%s': duration is 0, the emitter emits nothing", _name.c_str());
        else if (d > 86400.0) {
            log("particle config '%s': duration %g clamped to 86400 s", _name.c_str(), d);
            d = 86400.0;
        }
        c.duration = static_cast<float>(d);
    }
    if (integer("emittertype", -1e9, 1e9, n)) {
        if (n != 0 && n != 1) log("particle config '%s': unknown emitterType %ld, gravity used", _name.c_str(), n);
        c.emitterType = n == 1 ? ParticleEmitterMode::Radial : ParticleEmitterMode::Gravity;
    }
    {
        // Presets for a file that names just one factor: the other half of the pair then comes
        // from here.
        long src = blend::kOne, dst = blend::kOneMinusSrcAlpha;
        const bool hasSrc = integer("blendfuncsource", -1e9, 1e9, src);
        const bool hasDst = integer("blendfuncdestination", -1e9, 1e9, dst);
        if (hasSrc || hasDst) {
            // The pair is taken or refused as a whole, so one bad factor cannot leave the other
            // combined with a default it was not meant for.
            if (isValidBlendFactor(src, true) && isValidBlendFactor(dst, false)) {
                c.blendFuncSource = static_cast<std::uint32_t>(src);
                c.blendFuncDestination = static_cast<std::uint32_t>(dst);
            } else {
                log("particle config '%s': blend pair (%ld, %ld) is not valid, (1, 771) used", _name.c_str(), src,
                    dst);
            }
        }
    }
    if (integer("ycoordflipped", -1e9, 1e9, n)) {
        c.yCoordFlipped = static_cast<int>(n);
        if (n == -1)
            log("particle config '%s': yCoordFlipped is -1; values are used as written", _name.c_str());
    }

    // Finish and start channels in the same order, so that index ch means the same channel in both
    // arrays and in finishColorGiven.
    float* const finish[4] = {&c.finishColor.r, &c.finishColor.g, &c.finishColor.b, &c.finishColor.a};
    const float* const start[4] = {&c.startColor.r, &c.startColor.g, &c.startColor.b, &c.startColor.a};
    bool finishColorGiven[4] = {};
    bool rotationEndGiven = false;
    for (const FloatKey& k : kFloatKeys) {
        // A missing or bad value leaves the field at its default and, for finish values, leaves
        // the given flag unset.
        if (number(k.name, d) != Parsed::Ok) continue;
        double v = d;
        switch (k.range) {
            case Range::Unit: v = std::clamp(d, 0.0, 1.0); break;
            // fmod keeps the sign of the angle: 450 becomes 90 and -450 becomes -90. This is the
            // same direction, so the change is not logged below.
            case Range::AngleMod360: v = std::fmod(d, 360.0); break;
            case Range::Magnitude: v = std::clamp(d, -double{k.limit}, double{k.limit}); break;
        }
        if (k.range != Range::AngleMod360 && v != d)
            log("particle config '%s': '%s' = %g clamped to %g", _name.c_str(), k.name, d, v);
        // The field's address tells which row this is, so the special cases below need no
        // comparison of key names.
        float* const target = &k.ref(c);
        *target = static_cast<float>(v);
        if (target == &c.startParticleSize) c.startParticleSizeGiven = true;
        if (target == &c.rotationEnd) rotationEndGiven = true;
        for (int ch = 0; ch < 4; ++ch)
            if (target == finish[ch]) finishColorGiven[ch] = true;
    }
    // A missing finish value means "no change over life".
    if (!rotationEndGiven) c.rotationEnd = c.rotationStart;
    for (int ch = 0; ch < 4; ++ch)
        if (!finishColorGiven[ch]) *finish[ch] = *start[ch];

    if (auto it = _values.find("texturefilename"); it != _values.end()) {
        if (it->second.kind == ValueKind::String) c.textureFileName = it->second.text;
        else note("textureFileName is not a <string>, ignored");
    }
    // An embedded picture that fails to decode does not fail the load; the config goes on with its
    // texture file name. Empty or blank data counts as no picture and is not logged.
    if (auto it = _values.find("textureimagedata"); it != _values.end()) {
        const RawValue& v = it->second;
        std::string err;
        if (v.kind != ValueKind::String && v.kind != ValueKind::Data) {
            note("textureImageData is neither <string> nor <data>, ignored");
        } else if (!trim(v.text).empty()) {
            if (decodeEmbeddedTexture(v.text, c.texture, &err)) {
                // Does nothing when the float table above found a start size.
                c.useTextureWidthAsDefaultSize(static_cast<float>(c.texture.width()));
            } else {
                log("particle config '%s': embedded texture refused (%s); texture file '%s' used instead",
                    _name.c_str(), err.c_str(), c.textureFileName.c_str());
            }
        }
    }

    // Unknown keys are ignored silently; known ones that were absent get one line.
    if (!_missing.empty()) {
        std::string list;
        for (const std::string& k : _missing) list += (list.empty() ? "" : ", ") + k;
        log("particle config '%s': %zu keys missing, defaults used: %s", _name.c_str(), _missing.size(),
            list.c_str());
    }
}

}  // namespace

// Whatever `out` held before is discarded. On false it holds plain defaults; on true `error` is
// not written.
bool loadParticleConfig(const std::vector<std::uint8_t>& xml, ParticleConfig& out, std::string* error,
                        std::string_view sourceName) {
    out = ParticleConfig{};
    Loader loader(out, sourceName);
    std::string err;
    if (loader.run(xml, err)) return true;
    out = ParticleConfig{};
    // Logged before the message is moved out of `err`. The name is copied because a string_view
    // need not end in a zero byte, and the temporary lasts until the call returns.
    log("particle config '%s' refused: %s", sourceName.empty() ? "(memory)" : std::string(sourceName).c_str(),
        err.c_str());
    setError(error, std::move(err));
    return false;
}

// Accepts a relative path with forward slashes whose last part is a .png name in any mix of
// capitals. fx/star.PNG passes; /star.png, fx/../star.png and a bare .png do not.
bool isAcceptableTextureFileName(std::string_view name) {
    if (name.empty() || name.size() > ParticleLimits::kMaxTextureNameBytes) return false;
    if (name.front() == '/') return false;
    for (char ch : name) {
        // Compared as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative
        // and fall under 0x20.
        const auto u = static_cast<unsigned char>(ch);
        // ':' covers drive letters and URL schemes.
        if (u < 0x20 || ch == '\\' || ch == ':') return false;
    }
    std::size_t start = 0;
    std::string_view last;
    // The <= lets a name ending in a slash produce one last empty part, so a.png/ is refused by
    // the test on `last`. After the final part start is size + 1, which ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        last = name.substr(start, end - start);
        // Only a part that is exactly two dots is refused; a..png is an ordinary name.
        if (last == "..") return false;
        start = end + 1;
    }
    return last.size() > 4 && endsWithNoCase(last, ".png");
}

// Collects six bits per character and emits a byte whenever eight are there. TWE= gives 19, 22 and
// 4: after W there are 12 bits, so 4D goes out and 4 bits stay; E makes 10, so 61 goes out and 2
// are dropped. Whitespace is skipped anywhere, and `out` is empty on failure.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string* error) {
    out.clear();
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t acc = 0;
    int bits = 0, quad = 0;
    bool padding = false;
    for (char ch : text) {
        if (isSpace(ch)) continue;
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') { padding = true; ++quad; continue; }
        else {
            setError(error, "character outside the base64 alphabet");
            out.clear();
            return false;
        }
        // Padding may only end the text, so any alphabet character after an = is an error.
        if (padding) {
            setError(error, "base64 data after padding");
            out.clear();
            return false;
        }
        // Counts padding too, but not whitespace, for the length test at the end.
        ++quad;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
            // Keeps only the bits not yet emitted, at most six, so the next shift cannot overflow
            // `acc`.
            acc &= (1u << bits) - 1;
        }
    }
    // One character left over carries six bits, too few for a byte. Two or three are accepted, so
    // text without its padding still decodes.
    if (quad % 4 == 1) {
        setError(error, "truncated base64 data");
        out.clear();
        return false;
    }
    return true;
}

// Grows the output in steps and stops as soon as it passes maxBytes, so a small input cannot
// expand without bound. The input size must fit zlib's uInt. `out` is empty on failure.
bool inflateBounded(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, std::size_t maxBytes,
                    std::string* error) {
    out.clear();
    // Zeroed fields select zlib's own allocator and mark that there is no input yet, as
    // inflateInit2 expects.
    z_stream zs{};
    // 15 + 32: a gzip or a zlib header, detected automatically.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        setError(error, "inflate could not start");
        return false;
    }
    // zlib declares next_in without const, but inflate only reads from it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    constexpr std::size_t kChunk = 64 * 1024;
    int rc = Z_OK;
    bool ok = false;
    while (true) {
        // One byte past the limit is room enough to see that it was passed.
        if (out.size() > maxBytes) {
            setError(error, "inflated data passes " + std::to_string(maxBytes) + " bytes");
            break;
        }
        const std::size_t have = out.size();
        // At least 1, because the test above ensures have <= maxBytes. With a limit of 100 the
        // first round offers 101 bytes: a stream of 100 ends within the limit, and the 101st byte
        // gives a longer one away.
        const std::size_t room = std::min(kChunk, maxBytes + 1 - have);
        out.resize(have + room);
        // Set anew each round, since resize() may have moved the buffer.
        zs.next_out = out.data() + have;
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Cuts the buffer back to what inflate wrote, so out.size() is the true count when it is
        // tested.
        out.resize(have + (room - zs.avail_out));
        if (rc == Z_STREAM_END) {
            // The stream can end in the same round that fills the extra byte, so the limit is
            // tested here as well.
            if (out.size() > maxBytes) {
                setError(error, "inflated data passes " + std::to_string(maxBytes) + " bytes");
            } else if (zs.avail_in != 0) {
                setError(error, "bytes after the end of the compressed stream");
            } else {
                ok = true;
            }
            break;
        }
        // Z_BUF_ERROR means no progress was possible. With no input left the stream was cut short;
        // otherwise it is not fatal, and the next round brings fresh output space.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            setError(error, "compressed data is truncated");
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            setError(error, std::string("compressed data is broken: ") + (zs.msg ? zs.msg : "inflate error"));
            break;
        }
    }
    // Every way out of the loop leads here, so zlib's state is freed on failure too.
    inflateEnd(&zs);
    if (!ok) out.clear();
    return ok;
}

// The decoded data may be a PNG as it stands or one wrapped in gzip or zlib. Each stage has its
// own limit, and any failure returns false with `out` empty.
bool decodeEmbeddedTexture(std::string_view base64, Image& out, std::string* error) {
    out.clear();
    if (base64.size() > ParticleLimits::kMaxBase64Bytes) {
        setError(error, "base64 text is over 4 MiB");
        return false;
    }
    std::vector<std::uint8_t> raw;
    if (!decodeBase64(base64, raw, error)) return false;
    std::vector<std::uint8_t> png;
    if (hasPngSignature(raw)) {
        png = std::move(raw);
    } else if (looksCompressed(raw)) {
        if (!inflateBounded(raw, png, ParticleLimits::kMaxInflatedBytes, error)) return false;
    } else {
        setError(error, "data is neither gzip, zlib nor a PNG");
        return false;
    }
    // Needed for the unwrapped branch's output as well, since inflated data can be anything.
    if (!hasPngSignature(png)) {
        // Looks for TIFF's byte-order marks only to give a clearer message; both cases are
        // refused.
        const bool tiff = png.size() >= 4 && ((png[0] == 'M' && png[1] == 'M') || (png[0] == 'I' && png[1] == 'I'));
        setError(error, tiff ? "TIFF pictures are not supported" : "the picture is not a PNG");
        return false;
    }
    ImageLimits limits;
    limits.maxWidth = ParticleLimits::kMaxTextureSide;
    limits.maxHeight = ParticleLimits::kMaxTextureSide;
    // Widened to 64 bits before multiplying. The same limits go to the header read and to the full
    // decode.
    limits.maxPixels = std::uint64_t{ParticleLimits::kMaxTextureSide} * ParticleLimits::kMaxTextureSide;
    // The header alone first, so an oversized picture is refused before any decoding.
    ImageHeader header;
    std::string err;
    if (!Image::readHeaderFromMemory(png.data(), png.size(), header, &err, limits)) {
        setError(error, "picture header refused: " + err);
        return false;
    }
    if (header.width == 0 || header.height == 0 || header.width > ParticleLimits::kMaxTextureSide ||
        header.height > ParticleLimits::kMaxTextureSide) {
        setError(error, "picture is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                            ", over " + std::to_string(ParticleLimits::kMaxTextureSide));
        return false;
    }
    if (!out.initWithMemory(png.data(), png.size(), &err, limits)) {
        setError(error, "picture refused: " + err);
        // Drops whatever a failed decode may have left behind, so the caller does not see a
        // partial picture.
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
