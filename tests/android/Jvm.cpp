/*
 * Runs a single Java VM inside the test process and wraps the JNI work that tests need on one Java
 * activity class. The first use of vm(), env() or activity() creates the VM and loads that class,
 * and the other helpers find its static methods and fields by name and signature. A pending Java
 * exception is turned into a C++ one, so a failed lookup or call ends the test that made it. What
 * the VM prints goes into a shared buffer behind a mutex until takeOutput() empties it.
 */
#include "Jvm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "platform/android/Utf16.h"

namespace jvm {

namespace {

// Guards g_out: the VM may print from one of its own threads while a test is taking the output.
std::mutex g_outMutex;
std::string g_out;
JavaVM* g_vm = nullptr;
jclass g_activity = nullptr;

// Given to the VM as its vfprintf hook, so it must keep that signature. Text beyond 4095
// characters is cut, but the result is still the full length that vsnprintf reports. Formatting
// happens outside the lock, which covers the append alone.
jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    char buf[4096];
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> lock(g_outMutex);
    g_out.append(buf);
    return n;
}

// Belongs after a JNI call that can throw, because few JNI functions may be called while an
// exception is pending. The exception is printed and cleared before the C++ throw, so the thread
// can go on using JNI in the next test.
void check(JNIEnv* e, const char* what) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        throw std::runtime_error(what);
    }
}

void create() {
    // Both strings must live until JNI_CreateJavaVM returns, since the options only point into
    // them.
    std::string classPath = std::string("-Djava.class.path=") + PM_TEST_CLASSPATH;
    std::string lib = std::string("-Dpellomar.lib=") + PM_ANDROID_LIB;
    JavaVMOption options[4];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>(lib.c_str());
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    options[3].optionString = const_cast<char*>("vfprintf");
    options[3].extraInfo = reinterpret_cast<void*>(&captureOutput);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 4;
    args.options = options;
    // An option the VM does not know makes creation fail. Otherwise the checker option could be
    // dropped silently and the tests would pass without it.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    // Also attaches the calling thread, so env() works there without a further step.
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
        std::fprintf(stderr, "cannot create the JVM\n");
        std::abort();
    }
    jclass local = e->FindClass(PELLOMAR_ACTIVITY_CLASS);
    check(e, "find the test activity");
    // A local reference is valid only on this thread and for a limited time; the global one serves
    // later calls from any thread.
    g_activity = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    // Initialising the class loads the library, as the app's activity does.
    e->GetStaticMethodID(g_activity, "reset", "()V");
    // An exception from the class's static initialiser, such as a library that fails to load,
    // surfaces here.
    check(e, "initialise the test activity");
}

}  // namespace

JavaVM* vm() {
    static std::once_flag once;
    // Threads that arrive during the first call wait here until g_vm and g_activity are set.
    std::call_once(once, create);
    return g_vm;
}

// Never attaches the thread by itself. A quiet attach here would change the count from
// liveThreads() and hide whether the bridge had attached the thread.
JNIEnv* env() {
    JNIEnv* e = nullptr;
    if (vm()->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) {
        throw std::runtime_error("thread not attached");
    }
    return e;
}

jclass activity() {
    // Makes sure the class has been loaded even when this is the first call of the process.
    vm();
    return g_activity;
}

std::string takeOutput() {
    std::lock_guard<std::mutex> lock(g_outMutex);
    std::string out;
    // Swapping under the lock returns the text and empties the buffer in one step, so output
    // printed meanwhile lands in the next take.
    out.swap(g_out);
    return out;
}

std::vector<std::u16string> takeCalls() {
    JNIEnv* e = env();
    jmethodID id = e->GetStaticMethodID(activity(), "takeCalls", "()[Ljava/lang/String;");
    check(e, "takeCalls lookup");
    auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(activity(), id));
    check(e, "takeCalls");
    std::vector<std::u16string> out;
    const jsize n = e->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(e->GetObjectArrayElement(array, i));
        check(e, "takeCalls element");
        std::u16string units(static_cast<size_t>(e->GetStringLength(s)), u'\0');
        if (!units.empty()) {
            // Copies the UTF-16 units as they are, surrogate pairs included. An empty string skips
            // the copy and still becomes an entry in the result.
            e->GetStringRegion(s, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(&units[0]));
        }
        check(e, "takeCalls text");
        out.push_back(units);
        // Released in each round; otherwise a long list would pile up local references and set off
        // the very checker warnings the tests look for.
        e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(array);
    return out;
}

// The method must be static, without arguments or result. The first check catches a missing
// method, the second an exception thrown by the Java code.
void callVoid(const char* method) {
    JNIEnv* e = env();
    jmethodID id = e->GetStaticMethodID(activity(), method, "()V");
    check(e, method);
    e->CallStaticVoidMethod(activity(), id);
    check(e, method);
}

void reset() {
    callVoid("reset");
}

void setString(const char* field, const char16_t* value) {
    JNIEnv* e = env();
    jfieldID id = e->GetStaticFieldID(activity(), field, "Ljava/lang/String;");
    check(e, field);
    // Stays null for a null value, which stores a Java null and not an empty string.
    jstring s = nullptr;
    if (value) {
        std::u16string v(value);
        s = e->NewString(reinterpret_cast<const jchar*>(v.data()), static_cast<jsize>(v.size()));
        check(e, field);
    }
    e->SetStaticObjectField(activity(), id, s);
    if (s) e->DeleteLocalRef(s);
}

void setBool(const char* field, bool value) {
    JNIEnv* e = env();
    jfieldID id = e->GetStaticFieldID(activity(), field, "Z");
    check(e, field);
    e->SetStaticBooleanField(activity(), id, value ? JNI_TRUE : JNI_FALSE);
}

void setInt(const char* field, int value) {
    JNIEnv* e = env();
    jfieldID id = e->GetStaticFieldID(activity(), field, "I");
    check(e, field);
    e->SetStaticIntField(activity(), id, value);
}

// Both texts must be non-null, unlike the value of setString, because they are copied into strings
// straight away.
void fireAlertAnswer(const char16_t* message, const char16_t* button) {
    JNIEnv* e = env();
    jmethodID id =
        e->GetStaticMethodID(activity(), "fireAlertAnswer", "(Ljava/lang/String;Ljava/lang/String;)V");
    check(e, "fireAlertAnswer");
    std::u16string m(message), b(button);
    jstring jm = e->NewString(reinterpret_cast<const jchar*>(m.data()), static_cast<jsize>(m.size()));
    jstring jb = e->NewString(reinterpret_cast<const jchar*>(b.data()), static_cast<jsize>(b.size()));
    e->CallStaticVoidMethod(activity(), id, jm, jb);
    // The outcome is kept and the throw put off to the end, so both strings are released on either
    // path.
    const bool threw = e->ExceptionCheck();
    if (threw) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
    e->DeleteLocalRef(jm);
    e->DeleteLocalRef(jb);
    if (threw) throw std::runtime_error("fireAlertAnswer");
}

int liveThreads() {
    JNIEnv* e = env();
    jmethodID id = e->GetStaticMethodID(activity(), "liveThreads", "()I");
    check(e, "liveThreads");
    const jint n = e->CallStaticIntMethod(activity(), id);
    check(e, "liveThreads");
    return n;
}

std::u16string u16(const std::string& utf8) {
    return pm_android::utf8ToUtf16(utf8);
}

}  // namespace jvm
