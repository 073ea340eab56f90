// Reference-counted object model shared by the module and the Zarnel host.
//
// Every object that crosses the host boundary derives from Zarnel::IObject and is shared by
// reference counting. A new object carries one reference, owned by its creator; the object
// is destroyed by the Release that drops its count to zero. IObject has no virtual
// destructor: objects are never deleted through an interface pointer.
//
// Zarnel::AutoRefPtr<T> holds one reference:
//
//   Zarnel::AutoRefPtr<Zarnel::IVariant> v(ctx->CreateInstance(5).release());  // adopts
//   Zarnel::AutoRefPtr<Zarnel::IVariant> w = v;                                  // AddRef
//   v.reset();                                                                   // Release
//
// Ownership rule: a pointer returned by an operation carries one reference for the receiver,
// which adopts it at once; pointers passed as arguments are borrowed.
#ifndef HORALUNE_SDK_ZARNEL_OBJECT_H_
#define HORALUNE_SDK_ZARNEL_OBJECT_H_

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Zarnel {

// Root interface of every object that crosses the host boundary. The three virtual
// operations stand in this order in every interface derived from it.
class IObject {
 public:
  // Returns the count as it was before the increment.
  virtual int Interface_AddRef() const = 0;
  // Returns true when this call destroyed the object.
  virtual bool Interface_Release() const = 0;
  // Returns the current count.
  virtual int Interface_GetCount() const = 0;

  void AddRef() const { Interface_AddRef(); }
  bool Release() const { return Interface_Release(); }

 protected:
  ~IObject() = default;
};

}  // namespace Zarnel

// Implements the three IObject operations over an atomic 32-bit count that starts at 1.
// The count is the first data member, right after the table pointer. The virtual destructor
// comes after all of I's operations in the table, since I declares none.
template <class I>
class InterfaceImpl : public I {
 public:
  InterfaceImpl() : fUseCount(1) {}
  // A copy is a new object: it starts with its own count of 1.
  InterfaceImpl(const InterfaceImpl& other) : I(other), fUseCount(1) {}
  InterfaceImpl& operator=(const InterfaceImpl&) { return *this; }

  int Interface_AddRef() const override { return fUseCount.fetch_add(1); }
  bool Interface_Release() const override {
    if (fUseCount.fetch_sub(1) == 1) {
      delete this;
      return true;
    }
    return false;
  }
  int Interface_GetCount() const override { return fUseCount.load(); }

  virtual ~InterfaceImpl() {}

 private:
  mutable std::atomic<int32_t> fUseCount;
};

namespace Zarnel {

// Intrusive smart pointer over an IObject type. A non-null AutoRefPtr owns exactly one
// reference. One pointer wide; moves cost no atomic operation.
//
// Only the destructor and the move assignment are noexcept: a host object's AddRef may
// throw, and an exception from a copy must reach the entry point's catch-all rather than
// end the process.
template <class T>
class AutoRefPtr {
  // Target of the safe-bool conversion; never called.
  void InvalidCastOfAutoRefPtr() const {}
  using SafeBool = void (AutoRefPtr::*)() const;

 public:
  AutoRefPtr() : fPtr(nullptr) {}
  AutoRefPtr(std::nullptr_t) : fPtr(nullptr) {}
  // Adopts the caller's reference; no AddRef.
  explicit AutoRefPtr(T* p) : fPtr(p) {}
  AutoRefPtr(const AutoRefPtr& other) : fPtr(other.fPtr) { AddRefImpl(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  AutoRefPtr(const AutoRefPtr<U>& other) : fPtr(other.get()) {
    AddRefImpl();
  }
  AutoRefPtr(AutoRefPtr&& other) : fPtr(other.fPtr) { other.fPtr = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  AutoRefPtr(AutoRefPtr<U>&& other) : fPtr(other.release()) {}
  ~AutoRefPtr() { ReleaseImpl(); }

  // Releases the held object, then takes the source's pointer and empties the source.
  // Moving an AutoRefPtr onto itself therefore releases its reference and leaves it null.
  AutoRefPtr& operator=(AutoRefPtr&& other) noexcept {
    ReleaseImpl();
    fPtr = other.fPtr;
    other.fPtr = nullptr;
    return *this;
  }
  // Copy assignment adds a reference to the new object before releasing the old one, so
  // assigning an AutoRefPtr to itself is safe.
  AutoRefPtr& operator=(const AutoRefPtr& other) {
    T* p = other.fPtr;
    if (p != nullptr) p->AddRef();
    ReleaseImpl();
    fPtr = p;
    return *this;
  }

  // Adopts p, then releases the object held before; resetting to the held pointer keeps it.
  template <class U>
  AutoRefPtr& reset(U* p) {
    T* old = fPtr;
    fPtr = p;
    if (old != nullptr) old->Release();
    return *this;
  }
  AutoRefPtr& reset() { return reset<T>(nullptr); }

  // Detaches without releasing; the caller owns the returned reference.
  T* release() {
    T* p = fPtr;
    fPtr = nullptr;
    return p;
  }
  T* get() const { return fPtr; }
  T* operator->() const { return fPtr; }
  T& operator*() const { return *fPtr; }
  operator SafeBool() const { return fPtr ? &AutoRefPtr::InvalidCastOfAutoRefPtr : nullptr; }

 private:
  void AddRefImpl() const {
    if (fPtr != nullptr) fPtr->AddRef();
  }
  void ReleaseImpl() const {
    if (fPtr != nullptr) fPtr->Release();
  }

  T* fPtr;
};

// Comparisons are on the pointers, so that a == b never means "both non-null".
template <class T, class U>
bool operator==(const AutoRefPtr<T>& a, const AutoRefPtr<U>& b) noexcept {
  return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const AutoRefPtr<T>& a, const AutoRefPtr<U>& b) noexcept {
  return a.get() != b.get();
}
template <class T>
bool operator==(const AutoRefPtr<T>& a, std::nullptr_t) noexcept {
  return a.get() == nullptr;
}
template <class T>
bool operator!=(const AutoRefPtr<T>& a, std::nullptr_t) noexcept {
  return a.get() != nullptr;
}

// AddRef when p is non-null; returns p. Serves to hand out an extra owned reference.
template <class T>
T* AddRef(T* p) {
  if (p != nullptr) p->AddRef();
  return p;
}

// Turns a borrowed pointer into a shared, owned one.
template <class T>
AutoRefPtr<T> createSharedAutoRefPtr(T* p) {
  return AutoRefPtr<T>(AddRef(p));
}

// Run-time cast of the source's object to T. On success the reference moves into the result
// and the source becomes null; otherwise the result is null and the source keeps its reference.
template <class T, class U>
AutoRefPtr<T> dynamic_pointer_cast(AutoRefPtr<U>&& source) noexcept {
  T* p = dynamic_cast<T*>(source.get());
  if (p == nullptr) return AutoRefPtr<T>();
  source.release();
  return AutoRefPtr<T>(p);
}

}  // namespace Zarnel

#endif  // HORALUNE_SDK_ZARNEL_OBJECT_H_
