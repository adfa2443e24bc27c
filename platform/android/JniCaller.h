#pragma once

#include <jni.h>

#include <string>

#include "core/JavaBridge.h"

namespace pm_android {

// Calls static methods of the activity class over JNI. Every local reference a call makes is
// deleted before it returns, and a missing method or a Java exception is cleared, never left
// pending.
class JniStaticCaller : public JavaStaticCaller {
public:
    // activityClass must be a global reference; it is kept, not copied.
    JniStaticCaller(JavaVM* vm, jclass activityClass) : m_vm(vm), m_activityClass(activityClass) {}

    bool callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                    JavaResult* result) override;

private:
    JNIEnv* env() const;

    JavaVM* m_vm;
    jclass m_activityClass;
};

// Looks the activity class up (on Android only the loading thread sees the app's class loader),
// keeps a global reference and installs the caller for the bridge. Returns false when the class
// is not there; the bridge then stays a no-op.
bool attachActivity(JavaVM* vm, JNIEnv* env, const char* classPath);
// Drops the global reference and uninstalls the caller.
void detachActivity(JNIEnv* env);

// Java text to UTF-8 through UTF-16; a null string gives an empty text.
std::string toUtf8(JNIEnv* env, jstring s);
// UTF-8 to a new local Java string; the caller deletes it.
jstring toJava(JNIEnv* env, const std::string& s);

}  // namespace pm_android
