// The root of the framework's classes: run-time class information, so the
// document template can create its document, frame and view by class, and
// the diagnostic operations, active in debug builds.
#pragma once

#include <cassert>
#include <ostream>

namespace tarnelo {

class CObject;

// One static instance per creatable class: its name and how to make one.
struct CRuntimeClass {
  using Factory = CObject* (*)();

  CObject* CreateObject() const { return m_pfnCreateObject(); }

  const char* m_lpszClassName;
  Factory m_pfnCreateObject;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const { return nullptr; }
  // Asserts the object's invariants, each class its own after its base's;
  // called through AfxAssertValidObject, so in debug builds only.
  virtual void AssertValid() const {}
  virtual void Dump(std::ostream& dc) const;
};

inline void AfxAssertValidObject([[maybe_unused]] const CObject* object) {
#ifndef NDEBUG
  assert(object != nullptr);
  object->AssertValid();
#endif
}

// Declares and defines a class's run-time class and its creation.
#define TARNELO_DECLARE_DYNCREATE(class_name)                   \
 public:                                                         \
  static const ::tarnelo::CRuntimeClass class##class_name;       \
  const ::tarnelo::CRuntimeClass* GetRuntimeClass() const override; \
  static ::tarnelo::CObject* CreateObject();

#define TARNELO_IMPLEMENT_DYNCREATE(class_name)                              \
  const ::tarnelo::CRuntimeClass class_name::class##class_name{              \
      #class_name, &class_name::CreateObject};                               \
  const ::tarnelo::CRuntimeClass* class_name::GetRuntimeClass() const {      \
    return &class##class_name;                                               \
  }                                                                          \
  ::tarnelo::CObject* class_name::CreateObject() { return new class_name; }

#define TARNELO_RUNTIME_CLASS(class_name) (&class_name::class##class_name)

}  // namespace tarnelo
