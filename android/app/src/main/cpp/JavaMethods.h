// The Java methods the Android back-ends call (the game names its own host
// methods itself). Class names are mapped onto the host package by
// jni::hostClassPath. The linkage test looks every entry up in the real
// Java classes, so a rename on either side fails there.
#pragma once

namespace engine::androidhost {

struct JavaMethod {
    const char* className;
    const char* name;
    const char* signature;
};

inline constexpr JavaMethod kShowMessageBox{"AppActivity", "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr JavaMethod kShowReviewPrompt{"AppActivity", "showReviewPrompt", "(Z)V"};
inline constexpr JavaMethod kPlayMusic{"AudioPlayer", "playMusic", "(Ljava/lang/String;Z)V"};
inline constexpr JavaMethod kStopMusic{"AudioPlayer", "stopMusic", "()V"};
inline constexpr JavaMethod kSetMusicVolume{"AudioPlayer", "setMusicVolume", "(F)V"};
inline constexpr JavaMethod kPlayEffect{"AudioPlayer", "playEffect", "(Ljava/lang/String;ZFFF)V"};
inline constexpr JavaMethod kStopAllEffects{"AudioPlayer", "stopAllEffects", "()V"};
inline constexpr JavaMethod kPauseAll{"AudioPlayer", "pauseAll", "()V"};
inline constexpr JavaMethod kResumeAll{"AudioPlayer", "resumeAll", "()V"};

inline constexpr JavaMethod kBackendMethods[] = {
    kShowMessageBox, kShowReviewPrompt, kPlayMusic,     kStopMusic, kSetMusicVolume,
    kPlayEffect,     kStopAllEffects,   kPauseAll,      kResumeAll,
};

}  // namespace engine::androidhost
