// The document: the text of the form's text box, kept in a file.
#pragma once

#include "platform/document.h"

namespace tarnelo {

class CTarneloView;

class CTarneloDoc : public CDocument {
  TARNELO_DECLARE_DYNCREATE(CTarneloDoc)

 public:
  bool OnNewDocument() override;
  void Serialize(CArchive& ar) override;
  std::uint64_t GetMaxFileSize() const override;
  std::string DescribeTooBigFile(const std::string& path, std::uint64_t size) const override;

  void AssertValid() const override;
  void Dump(std::ostream& dc) const override;

 private:
  CTarneloView* Form() const;
};

}  // namespace tarnelo
