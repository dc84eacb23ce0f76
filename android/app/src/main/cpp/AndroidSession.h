// AndroidSession: the game inside the Android activity — a GameHost (through
// GameRun, so a lost GL context starts it over cleanly) with the engine's
// services as the phone has them (files from the installed data folder,
// settings and pictures in the app's files folder, JNI back-ends) over the
// host's GL surface, locked upright, whose whole size is the game's frame. The JNI
// entry points (NativeBridge.cpp) call these on the GL thread, except init
// and contextAttributes, which the activity calls before the GL thread runs.
#pragma once

#include <string>

#include "engine/platform/Application.h"

namespace engine::androidhost {

// Engine log lines go to the platform log under this tag.
inline constexpr const char* kLogTag = "main";

// The app-init entry: one debug line under kLogTag, then the services and
// the application object. A second call (the activity was made again in the
// same process) ends the running game and starts a new one.
void init(const std::string& writableDir, const std::string& resourceDir);
GLContextAttrs contextAttributes();

// A new GL context. The first one starts the game's renderer; a later one
// means the old context and every texture in it are gone, so the game starts
// over on the new one.
void surfaceCreated();
// The surface's size in pixels; the first call launches the game.
void surfaceChanged(int width, int height);
// The fixed steps due by the hosts' frame clock (the last frame drawn
// again when none is due); false once the game has ended.
bool drawFrame();

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; view pixels, y down.
void touch(int phase, int pointerId, float x, float y);
void backKey();
void pause();
void resume();

}  // namespace engine::androidhost
