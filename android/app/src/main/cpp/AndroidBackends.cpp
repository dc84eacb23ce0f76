/*
 * Turns engine requests into static Java calls. The target comes from a JavaMethod constant or,
 * for host calls, from the caller's own strings; a lambda then appends the arguments as jvalues in
 * signature order and returns false to give up when a string cannot be made. Only host calls and
 * playEffect use the CallResult; the others drop it.
 */
#include "AndroidBackends.h"

#include "engine/base/Log.h"
#include "JavaMethods.h"
#include "JniSupport.h"

namespace engine::androidhost {

namespace {

using jni::CallResult;

CallResult call(const JavaMethod& m, const jni::ArgumentMaker& args = {}) {
    return jni::callStaticVoid(m.className, m.name, m.signature, args);
}

// Appends one argument; false when the string could not be made.
bool addString(JNIEnv* env, std::vector<jvalue>& out, const std::string& text) {
    jvalue v{};
    v.l = jni::newString(env, text);
    out.push_back(v);
    return v.l != nullptr;
}

// jvalue is a union, so the member set must match the parameter's type in the Java signature: z
// for a boolean, f for a float.
jvalue boolean(bool b) {
    jvalue v{};
    v.z = b ? JNI_TRUE : JNI_FALSE;
    return v;
}

jvalue floating(float f) {
    jvalue v{};
    v.f = f;
    return v;
}

}  // namespace

bool AndroidHostBackend::callStaticVoid(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<std::string>& args) {
    std::vector<std::string> parameters;
    std::string returnType;
    // JNI does not check a jvalue array against the signature, so count and types are checked
    // first. Two arguments pass with (Ljava/lang/String;Ljava/lang/String;)V; an int parameter, a
    // third string or a non-void return is refused.
    bool strings = jni::signatureParameters(signature, parameters, returnType) && returnType == "V" &&
                   parameters.size() == args.size();
    for (const auto& p : parameters) strings = strings && p == "Ljava/lang/String;";
    if (!strings) {
        log("host call %s.%s%s with %zu text arguments cannot be made; skipped", className.c_str(), method.c_str(),
            signature.c_str(), args.size());
        return false;
    }
    const CallResult result = jni::callStaticVoid(className, method, signature, [&](JNIEnv* env, auto& out) {
        for (const auto& a : args)
            if (!addString(env, out, a)) return false;
        return true;
    });
    // A method that threw was still there.
    return result == CallResult::Called || result == CallResult::Threw;
}

void AndroidDeviceBackend::showMessageBox(const std::string& message, const std::string& title) {
    // The && keeps message before title, and skips the title if the message could not be made.
    call(kShowMessageBox, [&](JNIEnv* env, auto& out) { return addString(env, out, message) && addString(env, out, title); });
}

void AndroidDeviceBackend::showReviewPrompt(bool force) {
    call(kShowReviewPrompt, [force](JNIEnv*, auto& out) {
        out.push_back(boolean(force));
        return true;
    });
}

void AndroidAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    call(kPlayMusic, [&](JNIEnv* env, auto& out) {
        if (!addString(env, out, fullPath)) return false;
        out.push_back(boolean(loop));
        return true;
    });
}

void AndroidAudioBackend::stopMusic() { call(kStopMusic); }

void AndroidAudioBackend::setMusicVolume(float volume) {
    call(kSetMusicVolume, [volume](JNIEnv*, auto& out) {
        out.push_back(floating(volume));
        return true;
    });
}

unsigned AndroidAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) {
    const CallResult result = call(kPlayEffect, [&](JNIEnv* env, auto& out) {
        if (!addString(env, out, fullPath)) return false;
        out.push_back(boolean(loop));
        out.push_back(floating(pitch));
        out.push_back(floating(pan));
        out.push_back(floating(gain));
        return true;
    });
    // The counter moves only when the call succeeded, so 0 always means failure until the count
    // wraps: a success, a failure and a success give 1, 0, 2. The number is not passed to Java.
    return result == CallResult::Called ? ++_nextEffect : 0;
}

void AndroidAudioBackend::stopAllEffects() { call(kStopAllEffects); }
void AndroidAudioBackend::pauseAll() { call(kPauseAll); }
void AndroidAudioBackend::resumeAll() { call(kResumeAll); }

}  // namespace engine::androidhost
