// The test's window on the Android bridge: JNI entry points of
// com.velmora.jnitest.Probe that drive the real back-ends (AndroidBackends,
// JniSupport) the way the engine does on a phone, plus the engine log they
// wrote. Built for the desktop JVM only.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "android/app/src/main/cpp/AndroidBackends.h"
#include "android/app/src/main/cpp/JniSupport.h"

using namespace engine;

namespace {

// Guards logLines, since the sink can run on the worker of hostOnNewThread() as well as on Java's
// threads.
std::mutex logMutex;
std::vector<std::string> logLines;

std::vector<std::string> strings(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    // A null array counts as empty, so Java may pass null for a method without arguments.
    const jsize n = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(jni::toUtf8(env, s));
        // Freed in each round; local references otherwise pile up until the native call returns.
        env->DeleteLocalRef(s);
    }
    return out;
}

jobjectArray toArray(JNIEnv* env, const std::vector<std::string>& items) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        jstring s = jni::newString(env, items[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

}  // namespace

extern "C" {

// The VM runs this once on loading the library, before any entry point below, so the VM pointer
// and the log sink are in place for the first call.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    jni::setJavaVM(vm);
    setLogToStderr(false);
    setLogSink([](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        logLines.push_back(line);
    });
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_velmora_jnitest_Probe_setHost(JNIEnv* env, jclass, jstring packagePath,
                                                              jobject loader) {
    jni::setHost(env, jni::toUtf8(env, packagePath), loader);
}

JNIEXPORT jboolean JNICALL Java_com_velmora_jnitest_Probe_host(JNIEnv* env, jclass, jstring cls, jstring method,
                                                               jstring signature, jobjectArray args) {
    androidhost::AndroidHostBackend backend;
    return backend.callStaticVoid(jni::toUtf8(env, cls), jni::toUtf8(env, method), jni::toUtf8(env, signature),
                                  strings(env, args));
}

JNIEXPORT jboolean JNICALL Java_com_velmora_jnitest_Probe_hostWithBytes(JNIEnv* env, jclass, jstring cls,
                                                                        jstring method, jstring signature,
                                                                        jbyteArray bytes) {
    // The bytes go over as they are, without toUtf8(), so zero bytes and malformed UTF-8 reach the
    // back-end unchanged. The array must not be null; an empty one still gives one argument, an
    // empty string.
    std::string raw(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(raw.size()), reinterpret_cast<jbyte*>(raw.data()));
    androidhost::AndroidHostBackend backend;
    return backend.callStaticVoid(jni::toUtf8(env, cls), jni::toUtf8(env, method), jni::toUtf8(env, signature),
                                  {raw});
}

// The same call from a thread the VM has never seen (it is attached, then
// detached when it ends).
JNIEXPORT jboolean JNICALL Java_com_velmora_jnitest_Probe_hostOnNewThread(JNIEnv* env, jclass, jstring cls,
                                                                          jstring method, jstring signature,
                                                                          jobjectArray args) {
    // All strings are read here because a JNIEnv and its local references belong to one thread;
    // the worker gets plain copies.
    const std::string c = jni::toUtf8(env, cls), m = jni::toUtf8(env, method), s = jni::toUtf8(env, signature);
    const std::vector<std::string> a = strings(env, args);
    bool found = false;
    std::thread worker([&] {
        androidhost::AndroidHostBackend backend;
        found = backend.callStaticVoid(c, m, s, a);
    });
    // The worker uses this function's locals by reference, so they must outlive it; joining also
    // makes its write to found visible here.
    worker.join();
    return found;
}

// Every call the device and audio back-ends make, once, with fixed values.
JNIEXPORT void JNICALL Java_com_velmora_jnitest_Probe_runBackends(JNIEnv*, jclass) {
    androidhost::AndroidDeviceBackend device;
    device.showMessageBox("Your Image is Saved.", "Congratulation!");
    device.showReviewPrompt(true);
    androidhost::AndroidAudioBackend audio;
    audio.playMusic("/data/game/TovelinBgMusic.mp3", true);
    audio.setMusicVolume(0.5f);
    // The three numbers differ, so a swapped pair would show, and each is exact in binary, so no
    // rounding blurs a comparison.
    audio.playEffect("/data/game/star.mp3", false, 1.5f, -0.25f, 0.75f);
    audio.stopAllEffects();
    audio.pauseAll();
    audio.resumeAll();
    audio.stopMusic();
}

JNIEXPORT jobjectArray JNICALL Java_com_velmora_jnitest_Probe_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        // The swap empties the log, so each call returns just the lines since the last one. The
        // array is built after the lock is released: a line logged during the conversion would
        // make the sink lock a mutex this thread already holds.
        lines.swap(logLines);
    }
    return toArray(env, lines);
}

}  // extern "C"
