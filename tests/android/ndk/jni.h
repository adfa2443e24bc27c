// The JNI declarations as Android's NDK spells them, as far as the bridge uses them, so the bridge
// is compiled against them too: the NDK passes JNIEnv** to AttachCurrentThread where the desktop
// JDK passes void**. Declarations only: nothing built against this header is linked.
#pragma once

#include <cstdint>

#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL
#define JNI_FALSE 0
#define JNI_TRUE 1
#define JNI_OK 0
#define JNI_ERR (-1)
#define JNI_VERSION_1_6 0x00010006

typedef uint8_t jboolean;
typedef uint16_t jchar;
typedef int32_t jint;
typedef int64_t jlong;
typedef float jfloat;
typedef double jdouble;
typedef jint jsize;

class _jobject {};
class _jclass : public _jobject {};
class _jstring : public _jobject {};
typedef _jobject* jobject;
typedef _jclass* jclass;
typedef _jstring* jstring;
struct _jmethodID;
typedef _jmethodID* jmethodID;

union jvalue {
    jboolean z;
    jchar c;
    jint i;
    jlong j;
    jfloat f;
    jdouble d;
    jobject l;
};

struct _JNIEnv {
    jclass FindClass(const char* name);
    jmethodID GetStaticMethodID(jclass cls, const char* name, const char* signature);
    jobject CallStaticObjectMethodA(jclass cls, jmethodID method, const jvalue* args);
    jboolean CallStaticBooleanMethodA(jclass cls, jmethodID method, const jvalue* args);
    jint CallStaticIntMethodA(jclass cls, jmethodID method, const jvalue* args);
    void CallStaticVoidMethodA(jclass cls, jmethodID method, const jvalue* args);
    jobject NewGlobalRef(jobject object);
    void DeleteGlobalRef(jobject object);
    void DeleteLocalRef(jobject object);
    jboolean ExceptionCheck();
    void ExceptionClear();
    jstring NewString(const jchar* chars, jsize length);
    jsize GetStringLength(jstring text);
    void GetStringRegion(jstring text, jsize start, jsize length, jchar* out);
};
typedef _JNIEnv JNIEnv;

struct _JavaVM {
    jint GetEnv(void** env, jint version);
    jint AttachCurrentThread(JNIEnv** env, void* args);
    jint DetachCurrentThread();
};
typedef _JavaVM JavaVM;
