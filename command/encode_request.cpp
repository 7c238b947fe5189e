#include "command/encode_request.h"

#include <cstring>
#include <utility>

#include "command/listings.h"
#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {

EncodeOutcome RunEncodeRequest(CodingFormValues& form,
                               EncodedTextDelivery delivery) {
  // Checked before anything changes, so a refused order leaves both the
  // workspace and the form as the previous request left them.
  if (form.m_order < kMinOrder || form.m_order > kMaxOrder)
    return EncodeOutcome::kOrderOutOfRange;

  form.m_encodedText.clear();
  form.m_codeTable.clear();
  ResetWorkspace();
  CodingWorkspace& w = Workspace();
  if (delivery == EncodedTextDelivery::kStream)
    w.TextBuffer = std::move(form.m_text);
  else
    w.TextBuffer = form.m_text;
  // The text ends at its first 0 character.
  w.TextBuffer.resize(std::strlen(w.TextBuffer.c_str()));
  w.Order = form.m_order;

  TallySymbols();
  RankSymbols();
  BuildCode();
  ComputeStatistics();

  form.m_entropy = w.Entropy;
  form.m_averageLength = w.AverageLength;
  AppendCodeTable(form);
  if (delivery == EncodedTextDelivery::kAppend) AppendEncodedText(form);
  return EncodeOutcome::kEncoded;
}

}  // namespace tarnelo
