// Scene transitions. A fade of duration d: the incoming scene enters at once
// (its timers and actions start), the outgoing scene stays drawn while black
// fades in over d/2, then the incoming scene is drawn while black fades out
// over d/2; the outgoing scene exits at the end. Input is held from its
// creation, inhibited while it runs, and the dispatcher is enabled again at
// its end. Created while another transition runs, it fades from that one's
// incoming scene: a transition is never another's outgoing scene.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    double getElapsed() const { return _elapsed; }
    float getProgress() const;  // 0..1

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Driven by the director each frame while it is not paused.
    virtual void step(float dt);
    bool isFinished() const { return _finished; }
    // Replaced before its end by another scene: the outgoing and incoming
    // scenes exit, except keep (the scene the replacement goes on showing).
    void abandon(Scene* keep);

protected:
    bool initWithDuration(float duration, Scene* scene);
    void finish();

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0;
    double _elapsed = 0;
    bool _finished = false;
};

class TransitionFade final : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Opacity of the colour over the picture, 0..255.
    float getCoverOpacity() const;

private:
    TransitionFade() = default;
    Color3B _color;
};

}  // namespace engine
