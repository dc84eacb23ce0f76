// The JNI entry points of com.velmora.game.NativeBridge (the names follow the
// Java class; the CI check compares them with the header javac writes for
// it) and the library's load hook.
#include <jni.h>

#include "AndroidSession.h"
#include "JniSupport.h"

using namespace engine;

extern "C" {

// The VM calls this while loading the library, before any of the entry points below can run, so
// jni::env has its VM from the start. The version returned is the one jni::env asks GetEnv for.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_velmora_game_NativeBridge_init(JNIEnv* env, jclass, jstring writableDir,
                                                               jstring resourceDir, jstring hostPackage,
                                                               jobject hostLoader) {
    // Set before init, so that Java lookups made once the services start already find the host
    // package and loader. A repeated call replaces both.
    jni::setHost(env, jni::toUtf8(env, hostPackage), hostLoader);
    androidhost::init(jni::toUtf8(env, writableDir), jni::toUtf8(env, resourceDir));
}

JNIEXPORT jintArray JNICALL Java_com_velmora_game_NativeBridge_contextAttributes(JNIEnv* env, jclass) {
    const GLContextAttrs a = androidhost::contextAttributes();
    // The positions are the contract with the Java side, which gets a bare array. A change of
    // order or count has to be made there too, and in both sixes below.
    const jint values[] = {a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits};
    jintArray result = env->NewIntArray(6);
    if (!result) {
        jni::clearException(env, "context attributes");
        return nullptr;  // the activity falls back to RGBA8888, depth 24, stencil 8
    }
    env->SetIntArrayRegion(result, 0, 6, values);
    return result;
}

JNIEXPORT void JNICALL Java_com_velmora_game_NativeBridge_surfaceCreated(JNIEnv*, jclass) {
    androidhost::surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_velmora_game_NativeBridge_surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    androidhost::surfaceChanged(width, height);
}

JNIEXPORT jboolean JNICALL Java_com_velmora_game_NativeBridge_drawFrame(JNIEnv*, jclass) {
    // False tells the caller that the game has ended.
    return androidhost::drawFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_velmora_game_NativeBridge_touch(JNIEnv*, jclass, jint phase, jint pointerId, jfloat x,
                                                                jfloat y) {
    // Coordinates pass through in view pixels with y down; nothing is scaled or flipped at this
    // level.
    androidhost::touch(phase, pointerId, x, y);
}

JNIEXPORT void JNICALL Java_com_velmora_game_NativeBridge_backKey(JNIEnv*, jclass) { androidhost::backKey(); }

JNIEXPORT void JNICALL Java_com_velmora_game_NativeBridge_pause(JNIEnv*, jclass) { androidhost::pause(); }

JNIEXPORT void JNICALL Java_com_velmora_game_NativeBridge_resume(JNIEnv*, jclass) { androidhost::resume(); }

}  // extern "C"
