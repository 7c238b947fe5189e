// The root of the framework's classes: run-time class information, so the
// document template can create its document, frame and view by class, and
// the diagnostic operations, active in debug builds.
#pragma once

#include <ostream>
#include <string_view>

namespace tarnelo {

class CObject;

// One static instance per creatable class. The instances register
// themselves, so a class can also be created by its name.
struct CRuntimeClass {
  using Factory = CObject* (*)();

  CRuntimeClass(const char* class_name, Factory factory);

  CObject* CreateObject() const { return m_pfnCreateObject(); }
  static const CRuntimeClass* FromName(std::string_view class_name);

  const char* m_lpszClassName;
  Factory m_pfnCreateObject;
  const CRuntimeClass* m_pNext;  // the registry is a list of all of them
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const { return nullptr; }
  // Check the object's invariants; defer to the base, in debug builds only.
  virtual void AssertValid() const {}
  virtual void Dump(std::ostream& dc) const;
};

// Declares and defines a class's run-time class and its creation by name.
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
