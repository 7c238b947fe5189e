// The result of the last "Codificar", the form's or the source dialog's,
// kept for the windows that show it beside the form (the views of the "Ver"
// menu, the decoding dialog). Those two are the writers; a reader takes the
// result as a shared value and subscribes to hear of the next one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tarnelo {

struct EncodeResult;

class LastEncodeResult {
 public:
  using Listener = std::function<void()>;

  // Ends a subscription when it goes, even after the holder has gone.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

   private:
    friend class LastEncodeResult;
    struct State;
    Subscription(std::weak_ptr<State> state, int id) : m_state(std::move(state)), m_id(id) {}
    void Reset();
    std::weak_ptr<State> m_state;
    int m_id = 0;
  };

  LastEncodeResult();
  ~LastEncodeResult();
  LastEncodeResult(const LastEncodeResult&) = delete;
  LastEncodeResult& operator=(const LastEncodeResult&) = delete;

  // nullptr before the first "Codificar" and after a new or opened document.
  std::shared_ptr<const EncodeResult> Get() const { return m_result; }

  // Replaces the result (nullptr: there is none) and tells every listener.
  void Set(std::shared_ptr<const EncodeResult> result);

  // `listener` runs after each Set until the subscription goes.
  [[nodiscard]] Subscription Subscribe(Listener listener);

  // The row of the reduction table (a symbol, or a dummy row after them)
  // selected in one view and shown in the others (the table and the tree);
  // -1 for none. A new result clears it.
  int SelectedRow() const { return m_selected_row; }
  // Selects `row` and, when that changes it, tells the selection's listeners.
  void SelectRow(int row);
  [[nodiscard]] Subscription SubscribeSelection(Listener listener);

 private:
  std::shared_ptr<const EncodeResult> m_result;
  std::shared_ptr<Subscription::State> m_state;
  int m_selected_row = -1;
  std::shared_ptr<Subscription::State> m_selection_state;
};

}  // namespace tarnelo
