// The list of everything the generator writes: pictures (fixed canvases or
// pictures placed on the bride by an anchor), sounds and copied particle
// descriptions. Families fill it; main runs it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx.h"

namespace artgen {

// A picture drawn in "screen space" (layer coordinates with the vertical
// squash undone, y up) and placed by the game at design point (x, y) with
// anchor (fx, fy). Every picture of one group gets one shared canvas, the
// smallest that holds all of them with the anchor where the game puts it.
struct Placement {
    double x = 384, y = 512;
    double fx = 0.5, fy = 0.5;
    std::string group;
    double stretch = kStretch;
};

struct PictureJob {
    std::string name;
    std::string family;  // contact-sheet grouping
    bool anchored = false;
    int w = 0, h = 0;  // fixed canvases
    Placement place;   // anchored pictures
    // fixed: pixel space, y down; anchored: screen space, y up.
    std::function<void(cairo_t*)> draw;
};

struct SoundJob {
    std::string name;
    std::function<std::vector<std::uint8_t>()> make;  // MP3 bytes
};

struct Registry {
    std::vector<PictureJob> pictures;
    std::vector<SoundJob> sounds;

    void fixed(const std::string& name, const std::string& family, int w, int h, std::function<void(cairo_t*)> fn);
    void anchored(const std::string& name, const std::string& family, Placement p, std::function<void(cairo_t*)> fn);
    void sound(const std::string& name, std::function<std::vector<std::uint8_t>()> fn);
};

// printf-style name with one number.
std::string numbered(const char* pattern, int i);

// Screen-space y of a design-space y inside a squashed layer.
inline double toScreenY(double designY) { return 512.0 + (designY - 512.0) / kStretch; }

// Families.
void addScreens(Registry& r);      // backgrounds, buttons, panels, popups, loading overlay
void addMakeup(Registry& r);       // make-up bride, items and thumbnails
void addDressup(Registry& r);      // dress-up bride, items and thumbnails
void addParticleArt(Registry& r);  // particle pictures
void addSounds(Registry& r);       // effects and music

// Contact sheets of the generated files in resDir, written into outDir.
int writeSheets(const Registry& r, const std::string& resDir, const std::string& outDir);

}  // namespace artgen
