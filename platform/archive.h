// What a document reads from or writes to its file: the file's bytes, held
// whole, so reading or writing the disk is done before or after the
// document changes, never halfway. A document that cannot take what it is
// given refuses it through the archive, before it changes anything; one that
// takes it with a reservation leaves a notice for the user.
#pragma once

#include <string>
#include <string_view>

namespace tarnelo {

class CArchive {
 public:
  enum Mode { load, store };

  // `file_name`: the file's path as a message shows it.
  explicit CArchive(Mode mode, std::string data = {}, std::string file_name = {})
      : m_mode(mode), m_data(std::move(data)), m_fileName(std::move(file_name)) {}

  bool IsStoring() const { return m_mode == store; }

  void Write(std::string_view bytes) { m_data.append(bytes); }
  const std::string& Data() const { return m_data; }
  const std::string& GetFileName() const { return m_fileName; }

  // Loading: the document has not taken the file; `message` says why.
  void Refuse(std::string message) { m_refusal = std::move(message); }
  bool IsRefused() const { return !m_refusal.empty(); }
  const std::string& Refusal() const { return m_refusal; }
  // Loading: taken, and the user must be told something about it.
  void SetNotice(std::string message) { m_notice = std::move(message); }
  const std::string& Notice() const { return m_notice; }

 private:
  Mode m_mode;
  std::string m_data;
  std::string m_fileName;
  std::string m_refusal;
  std::string m_notice;
};

}  // namespace tarnelo
