/*
 * Reaches static Java methods by name from native threads and converts text between UTF-8 and
 * Java's UTF-16. callStaticVoid is the main path: it takes the thread's environment from env,
 * checks the signature, resolves the class through hostClassPath and findClass, lets the caller
 * build the arguments, then calls and reports a throw as a result. One process-wide State holds
 * what these steps share. setJavaVM has to run before env can return anything, and setHost before
 * short class names get their package. Exceptions are cleared along the way because most JNI
 * functions may not be called while one is pending.
 */
#include "JniSupport.h"

#include <pthread.h>

#include <mutex>

#include "engine/base/Log.h"

namespace engine::jni {

namespace {

struct State {
    // Read and written without the mutex, so it has to be set before other threads use these
    // helpers.
    JavaVM* vm = nullptr;
    std::string packagePath;
    jobject loader = nullptr;  // global reference
    std::mutex mutex;          // guards packagePath and loader
};

State& state() {
    // Built on first use, so it is ready however early setJavaVM is called, whatever the order of
    // static initialisation.
    static State s;
    return s;
}

// Holds a value only in threads that env attached. pthread runs the destructor only for non-null
// values, so threads the VM already knew are not detached by it.
pthread_key_t attachedKey;
std::once_flag attachedKeyOnce;

// Runs when a thread this code attached exits.
void detachThread(void*) {
    if (JavaVM* vm = state().vm) vm->DetachCurrentThread();
}

// The VM's attach call takes JNIEnv** in the platform's jni.h and void** in
// a desktop JDK's; this accepts either.
template <typename EnvOut>
jint attach(jint(JNICALL* fn)(JavaVM*, EnvOut, void*), JavaVM* vm, JNIEnv** out) {
    return fn(vm, reinterpret_cast<EnvOut>(out), nullptr);
}

// Writes standard UTF-8: U+20AC becomes E2 82 AC. Surrogates are not checked here; toUtf8 joins or
// replaces them first.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One type descriptor at text[i]; the index past it, or npos.
std::size_t typeEnd(const std::string& text, std::size_t i) {
    while (i < text.size() && text[i] == '[') ++i;
    // Brackets with no element type after them, as in "[[", are no descriptor.
    if (i >= text.size()) return std::string::npos;
    switch (text[i]) {
        case 'Z': case 'B': case 'C': case 'S': case 'I': case 'J': case 'F': case 'D':
            return i + 1;
        case 'L': {
            const std::size_t semi = text.find(';', i);
            // "Ljava/lang/String;Z" read from 0 gives 18, the index of the Z. An empty class name,
            // "L;", is refused.
            return semi == std::string::npos || semi == i + 1 ? std::string::npos : semi + 1;
        }
        // V lands here too, so void is refused as a parameter; signatureParameters accepts it as a
        // return type by itself.
        default:
            return std::string::npos;
    }
}

}  // namespace

void setJavaVM(JavaVM* vm) { state().vm = vm; }
JavaVM* javaVM() { return state().vm; }

JNIEnv* env() {
    JavaVM* vm = state().vm;
    if (!vm) return nullptr;
    void* current = nullptr;
    const jint rc = vm->GetEnv(&current, JNI_VERSION_1_6);
    if (rc == JNI_OK) return static_cast<JNIEnv*>(current);
    if (rc != JNI_EDETACHED) {
        log("JNI: no environment for this thread (error %d)", static_cast<int>(rc));
        return nullptr;
    }
    // The key must exist before the first attached thread stores its value below.
    std::call_once(attachedKeyOnce, [] { pthread_key_create(&attachedKey, detachThread); });
    JNIEnv* attached = nullptr;
    if (attach(vm->functions->AttachCurrentThread, vm, &attached) != JNI_OK || !attached) {
        log("JNI: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // The non-null value is what makes detachThread run when this thread exits. Later calls on the
    // thread succeed at GetEnv and do not come here.
    pthread_setspecific(attachedKey, attached);
    return attached;
}

void setHost(JNIEnv* env, const std::string& packagePath, jobject classLoader) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.packagePath = packagePath;
    // hostClassPath joins by plain concatenation, so the slash is added here. An empty path stays
    // empty and leaves short names without a package.
    if (!s.packagePath.empty() && s.packagePath.back() != '/') s.packagePath += '/';
    // A repeated call replaces the loader, so the earlier global reference is released first. The
    // new one must be global because the caller's local reference ends with its native call.
    if (s.loader) env->DeleteGlobalRef(s.loader);
    s.loader = classLoader ? env->NewGlobalRef(classLoader) : nullptr;
}

std::string hostClassPath(const std::string& className) {
    if (className.find('/') != std::string::npos || className.find('.') != std::string::npos) {
        std::string path = className;
        for (char& c : path)
            if (c == '.') c = '/';
        return path;
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.packagePath + className;
}

bool clearException(JNIEnv* env, const char* context) {
    if (!env->ExceptionCheck()) return false;
    // The order matters: the throwable is fetched before the clear, which would lose it, and
    // toString can be called only after the clear.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string what = "(no description)";
    if (thrown) {
        jclass type = env->GetObjectClass(thrown);
        jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) {
                // toString itself threw; that second exception is dropped and the placeholder text
                // is logged.
                env->ExceptionClear();
            } else {
                what = toUtf8(env, text);
            }
            if (text) env->DeleteLocalRef(text);
        } else if (env->ExceptionCheck()) {
            env->ExceptionClear();
        }
        // Deleted by hand because a natively attached thread may not return to Java, which would
        // otherwise free them.
        if (type) env->DeleteLocalRef(type);
        env->DeleteLocalRef(thrown);
    }
    log("JNI: %s: Java exception %s (cleared)", context, what.c_str());
    return true;
}

jclass findClass(JNIEnv* env, const std::string& classPath) {
    if (jclass found = env->FindClass(classPath.c_str())) return found;
    env->ExceptionClear();  // NoClassDefFoundError: try the host's loader
    jobject loader = nullptr;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The local reference keeps the loader alive if setHost replaces the global one meanwhile,
        // and lets loadClass run without the mutex held.
        if (s.loader) loader = env->NewLocalRef(s.loader);
    }
    jclass result = nullptr;
    if (loader) {
        jclass loaderType = env->GetObjectClass(loader);
        jmethodID loadClass =
            env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // loadClass wants dots where FindClass wants slashes.
        std::string dotted = classPath;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = loadClass ? newString(env, dotted) : nullptr;
        if (name) {
            result = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                result = nullptr;
            }
            env->DeleteLocalRef(name);
        }
        // Covers a failed lookup of loadClass, which leaves its error pending.
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(loaderType);
        env->DeleteLocalRef(loader);
    }
    if (!result) log("JNI: host class %s not found", classPath.c_str());
    return result;
}

// "(I[JF)V" gives "I", "[J", "F" and the return type "V". After a false result the outputs may
// hold a partial parse.
bool signatureParameters(const std::string& signature, std::vector<std::string>& parameters,
                         std::string& returnType) {
    parameters.clear();
    returnType.clear();
    if (signature.empty() || signature[0] != '(') return false;
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        const std::size_t end = typeEnd(signature, i);
        if (end == std::string::npos) return false;
        parameters.push_back(signature.substr(i, end - i));
        i = end;
    }
    // The text ended before a closing parenthesis.
    if (i >= signature.size()) return false;
    ++i;
    if (signature.compare(i, std::string::npos, "V") == 0) {
        returnType = "V";
        return true;
    }
    const std::size_t end = typeEnd(signature, i);
    // One test refuses both a bad return type (npos) and text left over after a good one.
    if (end != signature.size()) return false;
    returnType = signature.substr(i);
    return true;
}

CallResult callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                          const ArgumentMaker& makeArguments) {
    JNIEnv* e = env();
    if (!e) {
        log("JNI: no Java VM; %s.%s skipped", className.c_str(), method.c_str());
        return CallResult::Failed;
    }
    // An exception left by earlier code would make the lookups below illegal; it is logged under
    // its own context and not counted against this call.
    clearException(e, "before a host call");
    std::vector<std::string> parameters;
    std::string returnType;
    if (!signatureParameters(signature, parameters, returnType) || returnType != "V") {
        log("JNI: %s is no static void signature; %s.%s skipped", signature.c_str(), className.c_str(),
            method.c_str());
        return CallResult::Failed;
    }
    // Every local reference made below goes with the frame.
    if (e->PushLocalFrame(static_cast<jint>(parameters.size()) + 8) != JNI_OK) {
        clearException(e, "making room for a host call");
        return CallResult::Failed;
    }
    // Declared only after the push succeeded, so each later return pops exactly the frame that was
    // made.
    struct FrameGuard {
        JNIEnv* env;
        ~FrameGuard() { env->PopLocalFrame(nullptr); }
    } guard{e};

    const std::string classPath = hostClassPath(className);
    jclass type = findClass(e, classPath);
    if (!type) return CallResult::NotFound;
    jmethodID id = e->GetStaticMethodID(type, method.c_str(), signature.c_str());
    if (!id) {
        // NoSuchMethodError, or the class's initialiser failed.
        e->ExceptionClear();
        log("JNI: host method %s.%s%s not found; skipped", classPath.c_str(), method.c_str(), signature.c_str());
        return CallResult::NotFound;
    }
    std::vector<jvalue> arguments;
    if (makeArguments && !makeArguments(e, arguments)) {
        clearException(e, "making host call arguments");
        log("JNI: arguments for %s.%s could not be made; skipped", classPath.c_str(), method.c_str());
        return CallResult::Failed;
    }
    // CallStaticVoidMethodA reads as many values as the signature names, so a shorter array would
    // be read past its end. Only the count is compared; the types are up to the caller.
    if (arguments.size() != parameters.size()) {
        log("JNI: %s.%s%s takes %zu arguments, %zu given; skipped", classPath.c_str(), method.c_str(),
            signature.c_str(), parameters.size(), arguments.size());
        return CallResult::Failed;
    }
    e->CallStaticVoidMethodA(type, id, arguments.empty() ? nullptr : arguments.data());
    const std::string context = classPath + "." + method;
    return clearException(e, context.c_str()) ? CallResult::Threw : CallResult::Called;
}

// Decodes to UTF-16 itself because JNI's NewStringUTF expects modified UTF-8, which differs for
// zero bytes and for characters above U+FFFF.
jstring newString(JNIEnv* env, const std::string& utf8) {
    std::u16string units;
    // Enough for any input: no sequence yields more units than it has bytes.
    units.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xF4) {
            const std::size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t value = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
            std::size_t k = 1;
            // For E2 82 AC the value goes 0x2, 0x82, 0x20AC. The loop stops early at the end of
            // the text or at a byte that is no continuation, which is then decoded afresh.
            for (; k < need && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k) value = (value << 6) | (p[i + k] & 0x3F);
            // Refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
            const char32_t minimum = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
            if (k == need && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                c = value;
                len = need;
            } else {
                len = k;  // the maximal bad prefix becomes one U+FFFD
            }
        }
        i += len;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!s) clearException(env, "making a Java string");
    return s;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return "";
    const jsize n = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(n), u'\0');
    // Copies the units out, so there is no buffer to release afterwards.
    if (n > 0) env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(units.data()));
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i keeps the
            // low half from being read again as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace engine::jni
