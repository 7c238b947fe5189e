// What a document reads from or writes to its file: the file's bytes, held
// whole, so reading or writing the disk is done before or after the
// document changes, never halfway.
#pragma once

#include <string>
#include <string_view>

namespace tarnelo {

class CArchive {
 public:
  enum Mode { load, store };

  explicit CArchive(Mode mode, std::string data = {}) : m_mode(mode), m_data(std::move(data)) {}

  bool IsStoring() const { return m_mode == store; }

  void Write(std::string_view bytes) { m_data.append(bytes); }
  const std::string& Data() const { return m_data; }

 private:
  Mode m_mode;
  std::string m_data;
};

}  // namespace tarnelo
