#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace pm {

// Reference-counted base of every engine object. New objects start with one reference.
class Ref {
public:
    virtual ~Ref();
    // Takes one more reference.
    void retain();
    // Drops one reference; deletes the object at zero.
    void release();
    // Hands the caller's reference to the current pool, which releases it when drained.
    Ref* autorelease();
    // Number of references held.
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned int _referenceCount = 1;
};

// Objects handed over by autorelease(); drained once a frame by the Director.
class AutoreleasePool {
public:
    // The pool autorelease() currently adds to.
    static AutoreleasePool* getInstance();
    // Adds an object; the pool owns that reference until clear().
    void addObject(Ref* object);
    // Releases every object added so far (objects added while clearing wait for the next clear).
    void clear();
    // True when `object` is waiting in the pool.
    bool contains(Ref* object) const;
    // Number of objects waiting.
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// Owning handle: retains on copy, releases on destruction. Hold owned references in it.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    // Takes over a reference the caller already holds (a `new` object), without retaining again.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r._p = p;
        return r;
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = _p;
            _p = o._p;
            o._p = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    // Replaces the held object (retaining the new one first).
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = _p;
        _p = p;
        if (old) old->release();
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    operator T*() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }

private:
    T* _p = nullptr;
};

// Makes the objects of makeAutoreleased; a class whose constructor is private names it a friend.
struct RefFactory {
    template <class T>
    static T* make() {
        return new T();
    }
};

// Hands a fresh object's reference to the current pool and returns it as its own type.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// The create() pattern in one place: `init(object, args...)` (a member function or any callable)
// sets a fresh object up, then it goes to the pool. When init returns false the object is deleted
// and the result is nullptr; an init that returns nothing cannot fail.
template <class T, class Init, class... Args>
T* autoreleased(T* object, Init&& init, Args&&... args) {
    if constexpr (std::is_void_v<std::invoke_result_t<Init, T*, Args...>>) {
        std::invoke(std::forward<Init>(init), object, std::forward<Args>(args)...);
    } else if (!std::invoke(std::forward<Init>(init), object, std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    return autoreleased(object);
}

// The same for a new T made with its default constructor: what most create() bodies are.
template <class T, class Init, class... Args>
T* makeAutoreleased(Init&& init, Args&&... args) {
    return autoreleased(RefFactory::make<T>(), std::forward<Init>(init), std::forward<Args>(args)...);
}

// A new T with nothing to set up, handed to the current pool.
template <class T>
T* makeAutoreleased() {
    return autoreleased(RefFactory::make<T>());
}

// Ordered container of retained engine objects (T is a pointer type, e.g. Vector<Node*>).
template <class T>
class Vector {
public:
    Vector() = default;
    Vector(std::initializer_list<T> l) {
        for (T o : l)
            pushBack(o);
    }
    Vector(const Vector& o) : _data(o._data) {
        for (T p : _data)
            p->retain();
    }
    Vector(Vector&& o) noexcept : _data(std::move(o._data)) { o._data.clear(); }
    ~Vector() { clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            for (T p : o._data)
                p->retain();
            clear();
            _data = o._data;
        }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) {
            clear();
            _data = std::move(o._data);
            o._data.clear();
        }
        return *this;
    }

    // Appends and retains.
    void pushBack(T o) {
        o->retain();
        _data.push_back(o);
    }
    // Inserts at index and retains.
    void insert(size_t index, T o) {
        o->retain();
        _data.insert(_data.begin() + index, o);
    }
    // Removes the first occurrence and releases it.
    void eraseObject(T o) {
        auto it = std::find(_data.begin(), _data.end(), o);
        if (it != _data.end()) {
            _data.erase(it);
            o->release();
        }
    }
    // Removes the element at index and releases it.
    void erase(size_t index) {
        T o = _data[index];
        _data.erase(_data.begin() + index);
        o->release();
    }
    // Releases everything.
    void clear() {
        std::vector<T> old;
        old.swap(_data);
        for (T p : old)
            p->release();
    }
    // Index of the first occurrence, or -1.
    long getIndex(T o) const {
        auto it = std::find(_data.begin(), _data.end(), o);
        return it == _data.end() ? -1 : long(it - _data.begin());
    }
    bool contains(T o) const { return getIndex(o) >= 0; }
    T at(size_t i) const { return _data[i]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }
    typename std::vector<T>::const_iterator begin() const { return _data.begin(); }
    typename std::vector<T>::const_iterator end() const { return _data.end(); }
    // The raw pointers, for sorting in place (no change in ownership).
    std::vector<T>& raw() { return _data; }
    const std::vector<T>& raw() const { return _data; }

private:
    std::vector<T> _data;
};

}  // namespace pm

// Member call-back binders, as the game code expects them.
#define PM_CALLBACK_0(fn, obj, ...) std::bind(&fn, obj, ##__VA_ARGS__)
#define PM_CALLBACK_1(fn, obj, ...) std::bind(&fn, obj, std::placeholders::_1, ##__VA_ARGS__)
#define PM_CALLBACK_2(fn, obj, ...) \
    std::bind(&fn, obj, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#define PM_CALLBACK_3(fn, obj, ...) \
    std::bind(&fn, obj, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3, ##__VA_ARGS__)
#define CC_CALLBACK_0 PM_CALLBACK_0
#define CC_CALLBACK_1 PM_CALLBACK_1
#define CC_CALLBACK_2 PM_CALLBACK_2
#define CC_CALLBACK_3 PM_CALLBACK_3
