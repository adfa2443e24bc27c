/*
 * Carries calls from C++ to static methods of one Java class and brings their results back.
 * attachActivity pins the class and installs the caller in JavaBridge; callStatic then finds the
 * method by name and signature, converts the arguments, makes the call and converts the answer.
 * Strings cross in both directions through the two helpers at the end. The global class reference
 * is shared with the caller object, so attaching must come before calls and detaching after them.
 */
#include "platform/android/JniCaller.h"

#include <cstring>
#include <memory>

#include "platform/android/Utf16.h"

namespace pm_android {

namespace {

// The desktop JDK declares AttachCurrentThread(void**, void*), Android's NDK (JNIEnv**, void*):
// the argument type is read off the member itself, so the bridge builds against both.
template <class Member>
struct FirstArgument;
template <class Result, class Vm, class Arg, class Rest>
struct FirstArgument<Result (Vm::*)(Arg, Rest)> {
    using type = Arg;
};
using AttachArgument = FirstArgument<decltype(&JavaVM::AttachCurrentThread)>::type;

// The single activity the bridge talks to, set up when the library is loaded.
std::unique_ptr<JniStaticCaller> g_caller;
// Owned here; g_caller holds the same handle and must be gone before the reference is deleted.
jclass g_activityClass = nullptr;

enum class Ret { Void, Bool, Int, String, Unsupported };

// Looks at the text after the closing parenthesis: "(I)V" gives Void. The whole rest must match,
// so arrays, long or other object types are Unsupported.
Ret returnType(const char* signature) {
    const char* close = std::strchr(signature, ')');
    if (!close) return Ret::Unsupported;
    const char* r = close + 1;
    if (std::strcmp(r, "V") == 0) return Ret::Void;
    if (std::strcmp(r, "Z") == 0) return Ret::Bool;
    if (std::strcmp(r, "I") == 0) return Ret::Int;
    if (std::strcmp(r, "Ljava/lang/String;") == 0) return Ret::String;
    return Ret::Unsupported;
}

// A pending Java exception must not outlive the call: the next JNI call would be undefined.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

namespace {

// A thread the bridge attached is detached again when it ends: the VM aborts on threads that exit
// attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
// Its destructor runs when the thread ends. vm stays null on threads that were already attached,
// so those are not detached here.
thread_local AttachedThread t_attached;

}  // namespace

JNIEnv* JniStaticCaller::env() const {
    JNIEnv* e = nullptr;
    if (m_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK) return e;
    // Callers are on the main thread, which the activity attached; anyone else is attached here.
    if (m_vm->AttachCurrentThread(reinterpret_cast<AttachArgument>(&e), nullptr) != JNI_OK) return nullptr;
    t_attached.vm = m_vm;
    return e;
}

// Returns false before any call if there is no environment, the return type is unsupported or the
// method is not found. The arguments are not compared with the signature, so their number and
// types must agree with it. result may be null only for void methods. After a Java exception a
// bool or int result keeps its earlier value, while a string becomes empty.
bool JniStaticCaller::callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                                 JavaResult* result) {
    JNIEnv* e = env();
    if (!e || !m_activityClass || !method || !signature) return false;
    const Ret ret = returnType(signature);
    if (ret == Ret::Unsupported) return false;

    jmethodID id = e->GetStaticMethodID(m_activityClass, method, signature);
    if (!id) {
        clearException(e);  // NoSuchMethodError
        return false;
    }

    std::vector<jvalue> values(args.size());
    // Holds just the strings created here, so they can be released after the call.
    std::vector<jobject> made;
    made.reserve(args.size());
    bool argsOk = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaArg& a = args[i];
        switch (a.type) {
            case JavaArg::Type::Int:
                values[i].i = a.i;
                break;
            case JavaArg::Type::Bool:
                values[i].z = a.b ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaArg::Type::String:
                // A Java null is passed as such, distinct from an empty string.
                if (a.isNull) {
                    values[i].l = nullptr;
                } else {
                    jstring s = toJava(e, a.s);
                    if (!s) argsOk = false;
                    values[i].l = s;
                    if (s) made.push_back(s);
                }
                break;
        }
    }

    if (argsOk) {
        const jvalue* v = values.empty() ? nullptr : values.data();
        switch (ret) {
            case Ret::Void:
                e->CallStaticVoidMethodA(m_activityClass, id, v);
                clearException(e);
                break;
            case Ret::Bool: {
                jboolean b = e->CallStaticBooleanMethodA(m_activityClass, id, v);
                if (!clearException(e)) result->b = b == JNI_TRUE;
                break;
            }
            case Ret::Int: {
                jint n = e->CallStaticIntMethodA(m_activityClass, id, v);
                if (!clearException(e)) result->i = n;
                break;
            }
            case Ret::String: {
                auto s = static_cast<jstring>(e->CallStaticObjectMethodA(m_activityClass, id, v));
                // The exception is cleared before any further JNI use, and the null then turns
                // into an empty text.
                if (clearException(e)) s = nullptr;
                result->s = toUtf8(e, s);
                if (s) e->DeleteLocalRef(s);
                break;
            }
            case Ret::Unsupported:
                break;
        }
    } else {
        clearException(e);  // OutOfMemoryError from a string
    }
    // On a thread that does not return to Java, local references would pile up until it detaches.
    for (jobject o : made)
        e->DeleteLocalRef(o);
    return true;
}

std::string toUtf8(JNIEnv* env, jstring s) {
    if (!s) return std::string();
    const jsize n = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(n), u'\0');
    // The region call copies the units into our own buffer, so there is nothing to release
    // afterwards.
    if (n > 0) env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(&units[0]));
    if (clearException(env)) return std::string();
    return utf16ToUtf8(units);
}

// The length passed is in UTF-16 units, not bytes. On failure NewString returns null and leaves an
// exception pending, which the caller has to clear.
jstring toJava(JNIEnv* env, const std::string& s) {
    const std::u16string units = utf8ToUtf16(s);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

bool attachActivity(JavaVM* vm, JNIEnv* env, const char* classPath) {
    // Attaching again first releases the earlier class reference and caller.
    detachActivity(env);
    jclass local = env->FindClass(classPath);
    if (!local) {
        clearException(env);
        return false;
    }
    // FindClass gives a local reference, which ends with the current native call; the global one
    // lasts until detachActivity.
    g_activityClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!g_activityClass) {
        clearException(env);
        return false;
    }
    g_caller = std::make_unique<JniStaticCaller>(vm, g_activityClass);
    JavaBridge::setCaller(g_caller.get());
    return true;
}

// The bridge lets go of the caller before it is destroyed, and the class reference goes last. A
// caller installed by someone else stays in place. With a null env the reference is only
// forgotten, not deleted.
void detachActivity(JNIEnv* env) {
    if (JavaBridge::caller() == g_caller.get()) JavaBridge::setCaller(nullptr);
    g_caller.reset();
    if (g_activityClass && env) env->DeleteGlobalRef(g_activityClass);
    g_activityClass = nullptr;
}

}  // namespace pm_android
