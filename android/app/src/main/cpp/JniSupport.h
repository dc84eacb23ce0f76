// JniSupport: the process's Java VM and the lookups the Android back-ends
// make into the host's Java classes. Owns: the VM pointer, the host package
// path and a global reference to the host's class loader. Depends on jni.h
// only (and the engine log). Fails soft: every helper leaves no Java
// exception pending (a pending one is logged and cleared), and a missing
// class or method is a logged "not found", never a crash.
#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::jni {

void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's environment; a thread the VM does not know is
// attached (and detached again when it exits). Null without a VM.
JNIEnv* env();

// Where host classes live: packagePath like "com/velmora/game/" and the
// loader that knows them (used when FindClass from a thread without app
// frames cannot see them). The loader may be null.
void setHost(JNIEnv* env, const std::string& packagePath, jobject classLoader);
// "AppActivity" -> packagePath + "AppActivity"; a name with '/' or '.' is
// already qualified and only has its dots turned into slashes.
std::string hostClassPath(const std::string& className);

// Logs and clears a pending exception; true if there was one.
bool clearException(JNIEnv* env, const char* context);

// A local reference to the class, or null (logged) with nothing pending.
jclass findClass(JNIEnv* env, const std::string& classPath);

enum class CallResult { Called, NotFound, Threw, Failed };

// Fills the arguments (local references it makes are released after the
// call); false means they could not be made and nothing is called.
using ArgumentMaker = std::function<bool(JNIEnv*, std::vector<jvalue>&)>;

// Looks up className.method with the JNI signature at call time and calls
// it as a static void method. The caller's signature and arguments must
// agree (see signatureParameters).
CallResult callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                          const ArgumentMaker& makeArguments = {});

// The parameter type descriptors of a method signature "(...)R" and its
// return descriptor; false when the text is no valid method signature.
bool signatureParameters(const std::string& signature, std::vector<std::string>& parameters,
                         std::string& returnType);

// A Java string from UTF-8 text; bytes that are not valid UTF-8 become
// U+FFFD, so no text can upset the VM. Null (nothing pending) on failure.
jstring newString(JNIEnv* env, const std::string& utf8);
// UTF-8 of a Java string ("" for null).
std::string toUtf8(JNIEnv* env, jstring text);

}  // namespace engine::jni
