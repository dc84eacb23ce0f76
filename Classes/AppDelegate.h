// The application object: display metrics at launch, the first scene, and
// what happens when the app leaves or returns to the foreground.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The trace lines of launch and splash: a fixed word with the line's number.
void TraceLine(int n);
