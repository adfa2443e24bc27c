// Entry points the JVM finds by name: JNI_OnLoad and the activity's native methods.
#include <jni.h>

#include "core/JavaBridge.h"
#include "platform/android/JniCaller.h"

#ifndef PELLOMAR_ACTIVITY_CLASS
#error "PELLOMAR_ACTIVITY_CLASS must name the activity's class path"
#endif
#ifndef PELLOMAR_JNI_CLASS
#error "PELLOMAR_JNI_CLASS must be the JNI-mangled activity class path"
#endif

#define PM_JNI_PASTE(cls, name) Java_##cls##_##name
// This extra step expands PELLOMAR_JNI_CLASS before the pasting, as ## would otherwise use the
// macro's own name. A class com_example_Main gives Java_com_example_Main_nativeShareFin.
#define PM_JNI(cls, name) PM_JNI_PASTE(cls, name)
#define PM_NATIVE(name) PM_JNI(PELLOMAR_JNI_CLASS, name)

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // A missing class does not stop the library from loading; JNI_ERR is kept for a VM without the
    // requested JNI version.
    pm_android::attachActivity(vm, env, PELLOMAR_ACTIVITY_CLASS);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    // Without an environment the caller is still uninstalled; detachActivity accepts null.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) env = nullptr;
    pm_android::detachActivity(env);
}

JNIEXPORT void JNICALL PM_NATIVE(nativeAlertHandler)(JNIEnv* env, jclass, jstring message, jstring button) {
    // Both texts are copied into C++ strings first, so the handler never holds Java references; a
    // null becomes empty.
    const std::string m = pm_android::toUtf8(env, message);
    const std::string b = pm_android::toUtf8(env, button);
    nativeAlertHandler(m, b);
}

JNIEXPORT void JNICALL PM_NATIVE(nativeShareFin)(JNIEnv*, jclass) {
    nativeShareFin();
}

JNIEXPORT void JNICALL PM_NATIVE(nativeVideoChanged)(JNIEnv*, jclass) {
    nativeVideoChanged();
}

JNIEXPORT void JNICALL PM_NATIVE(nativeConsumeOver)(JNIEnv*, jclass, jint amount) {
    nativeConsumeOver(static_cast<int>(amount));
}

}  // extern "C"
