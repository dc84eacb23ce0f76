#include "RendererFactory.h"

#include "engine/render/Renderer.h"

std::unique_ptr<engine::Renderer> CreateHeadlessRenderer(const std::string& kind, int, int, std::string* error) {
    if (kind == "none") return std::make_unique<engine::NullRenderer>();
    if (error) *error = "renderer '" + kind + "' is not available in this build";
    return nullptr;
}

bool CaptureFrame(engine::Director&, const std::string&, std::string* error) {
    if (error) *error = "frame capture needs the gl renderer";
    return false;
}

#include <cstdio>

#include "CommandLine.h"

int RunWindowedGame(const CommandLine&) {
    std::fprintf(stderr, "velmora: this build cannot open a window yet; use --headless --script FILE\n");
    return 1;
}
