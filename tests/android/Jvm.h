#pragma once

#include <jni.h>

#include <string>
#include <vector>

// The one JVM of this test process (a second JNI_CreateJavaVM fails), created on first use with
// -Xcheck:jni. Everything the VM prints is captured so a test can fail on any checker warning.
namespace jvm {

JavaVM* vm();
JNIEnv* env();  // of the calling thread, which must be attached
jclass activity();

// VM output captured since the last call.
std::string takeOutput();

// Calls the test activity's takeCalls(): every recorded call since the last take, as raw UTF-16
// so the check does not depend on the bridge's own conversion.
std::vector<std::u16string> takeCalls();
void reset();
void setString(const char* field, const char16_t* value);  // null sets null
void setBool(const char* field, bool value);
void setInt(const char* field, int value);
void callVoid(const char* method);
// Threads the VM knows of (attached native threads included).
int liveThreads();
// fireAlertAnswer(message, button) on the activity: the path a tapped dialog button takes.
void fireAlertAnswer(const char16_t* message, const char16_t* button);

std::u16string u16(const std::string& utf8);

}  // namespace jvm
