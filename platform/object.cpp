/*
 * Writes an object's class name and address, with "CObject" when it has no run-time class.
 */
#include "platform/object.h"

namespace tarnelo {

void CObject::Dump(std::ostream& dc) const {
  const CRuntimeClass* c = GetRuntimeClass();
  dc << "a " << (c != nullptr ? c->m_lpszClassName : "CObject") << " at "
     << static_cast<const void*>(this) << "\n";
}

}  // namespace tarnelo
