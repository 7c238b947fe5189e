#include "platform/object.h"

#include <cstring>

namespace tarnelo {
namespace {
const CRuntimeClass* g_firstClass = nullptr;
}

CRuntimeClass::CRuntimeClass(const char* class_name, Factory factory)
    : m_lpszClassName(class_name), m_pfnCreateObject(factory), m_pNext(g_firstClass) {
  g_firstClass = this;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view class_name) {
  for (const CRuntimeClass* c = g_firstClass; c != nullptr; c = c->m_pNext) {
    if (class_name == c->m_lpszClassName) return c;
  }
  return nullptr;
}

void CObject::Dump(std::ostream& dc) const {
  const CRuntimeClass* c = GetRuntimeClass();
  dc << "a " << (c != nullptr ? c->m_lpszClassName : "CObject") << " at "
     << static_cast<const void*>(this) << "\n";
}

}  // namespace tarnelo
