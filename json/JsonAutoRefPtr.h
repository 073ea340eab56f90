// Intrusive smart pointer over the JSON library's reference-counted values.
//
// A JsonAutoRefPtr<T> holds one reference of a T (JsonValue or one of the containers) or
// nothing. Constructing it from a raw pointer adopts the caller's reference; copying adds a
// reference; destroying or resetting releases the one it holds.
//
//   JsonAutoRefPtr<JsonValue> v(new JsonInteger(5LL));  // adopts the reference of `new`
//   JsonAutoRefPtr<JsonValue> w = v;                     // count 2
//   v.reset();                                           // count 1, w still valid
//
// Not thread-safe as an object (like a raw pointer); the counts it changes are atomic.
#ifndef HORALUNE_JSON_JSONAUTOREFPTR_H_
#define HORALUNE_JSON_JSONAUTOREFPTR_H_

#include <cstddef>

template <class T>
class JsonAutoRefPtr {
 public:
  JsonAutoRefPtr() noexcept : fPtr(nullptr) {}
  JsonAutoRefPtr(std::nullptr_t) noexcept : fPtr(nullptr) {}  // NOLINT: null is a pointer value
  // Adopts the caller's reference of p (no AddRef); p may be null.
  explicit JsonAutoRefPtr(T* p) noexcept : fPtr(p) {}
  JsonAutoRefPtr(const JsonAutoRefPtr& other) noexcept : fPtr(other.fPtr) { AddRefImpl(); }
  JsonAutoRefPtr(JsonAutoRefPtr&& other) noexcept : fPtr(other.release()) {}
  // Shares the object of a pointer to a derived class.
  template <class U>
  JsonAutoRefPtr(const JsonAutoRefPtr<U>& other) noexcept : fPtr(other.get()) {  // NOLINT
    AddRefImpl();
  }
  // Takes over the reference of a pointer to a derived class; other becomes null.
  template <class U>
  JsonAutoRefPtr(JsonAutoRefPtr<U>&& other) noexcept : fPtr(other.release()) {}  // NOLINT
  ~JsonAutoRefPtr() { ReleaseImpl(); }

  // Stores the new pointer and adds its reference before releasing the old one, so that
  // assigning a pointer reachable only through the old object stays safe.
  JsonAutoRefPtr& operator=(const JsonAutoRefPtr& other) noexcept {
    if (this != &other) {
      T* old = fPtr;
      fPtr = other.fPtr;
      AddRefImpl();
      if (old) old->Release();
    }
    return *this;
  }
  // Takes over other's reference, then releases the one held before.
  JsonAutoRefPtr& operator=(JsonAutoRefPtr&& other) noexcept {
    if (this != &other) {
      T* old = fPtr;
      fPtr = other.release();
      if (old) old->Release();
    }
    return *this;
  }
  JsonAutoRefPtr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Releases the held reference; the pointer becomes null.
  void reset() noexcept {
    T* old = fPtr;
    fPtr = nullptr;
    if (old) old->Release();
  }
  // Releases the held reference, then adopts p's (p may be null).
  template <class U>
  JsonAutoRefPtr& reset(U* p) noexcept {
    T* old = fPtr;
    fPtr = p;
    if (old) old->Release();
    return *this;
  }
  // Hands the reference to the caller; the pointer becomes null.
  T* release() noexcept {
    T* p = fPtr;
    fPtr = nullptr;
    return p;
  }

  T* get() const noexcept { return fPtr; }
  T* operator->() const noexcept { return fPtr; }
  T& operator*() const noexcept { return *fPtr; }
  explicit operator bool() const noexcept { return fPtr != nullptr; }

 private:
  void AddRefImpl() const noexcept {
    if (fPtr) fPtr->AddRef();
  }
  void ReleaseImpl() noexcept {
    if (fPtr) fPtr->Release();
  }

  T* fPtr;
};

#endif  // HORALUNE_JSON_JSONAUTOREFPTR_H_
