/*
 * Holds the current result and selected row, with a separate list of listeners for each.
 * Subscribing adds a numbered entry to a list and returns a handle that erases that entry when
 * destroyed. The handle has only a weak pointer to the list, so either side may be destroyed
 * first.
 */
#include "app/last_result.h"

#include <utility>

namespace tarnelo {

// Ids start at 1, which leaves 0 for a handle that holds nothing.
struct LastEncodeResult::Subscription::State {
  int next_id = 1;
  std::vector<std::pair<int, Listener>> listeners;
};

LastEncodeResult::Subscription& LastEncodeResult::Subscription::operator=(
    Subscription&& other) noexcept {
  if (this != &other) {
    // The subscription held until now ends first; otherwise its listener would stay in the list
    // with no handle to remove it.
    Reset();
    m_state = std::move(other.m_state);
    m_id = std::exchange(other.m_id, 0);
  }
  return *this;
}

LastEncodeResult::Subscription::~Subscription() {
  Reset();
}

void LastEncodeResult::Subscription::Reset() {
  // The lock fails once the holder is gone, and its list with it.
  if (auto state = m_state.lock()) {
    auto& listeners = state->listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
      if (it->first == m_id) {
        listeners.erase(it);
        break;
      }
    }
  }
  m_state.reset();
  m_id = 0;
}

LastEncodeResult::LastEncodeResult()
    : m_state(std::make_shared<Subscription::State>()), m_selection_state(std::make_shared<Subscription::State>()) {}

LastEncodeResult::~LastEncodeResult() = default;

namespace {

// A listener may subscribe or unsubscribe while it runs (a window that
// closes): run a copy, skipping those removed meanwhile.
template <class State>
void Notify(const State& state) {
  const auto listeners = state.listeners;
  for (const auto& [id, listener] : listeners) {
    bool still = false;
    for (const auto& entry : state.listeners) still = still || entry.first == id;
    if (still) listener();
  }
}

}  // namespace

void LastEncodeResult::Set(std::shared_ptr<const EncodeResult> result) {
  m_result = std::move(result);
  // Cleared before the listeners run, so they never see the old row with the new result. The
  // selection's listeners are not told.
  m_selected_row = -1;
  Notify(*m_state);
}

void LastEncodeResult::SelectRow(int row) {
  // This also stops two views that pass the same row back to each other from looping.
  if (row == m_selected_row) return;
  m_selected_row = row;
  Notify(*m_selection_state);
}

LastEncodeResult::Subscription LastEncodeResult::SubscribeSelection(Listener listener) {
  const int id = m_selection_state->next_id++;
  m_selection_state->listeners.emplace_back(id, std::move(listener));
  return Subscription(m_selection_state, id);
}

LastEncodeResult::Subscription LastEncodeResult::Subscribe(Listener listener) {
  const int id = m_state->next_id++;
  m_state->listeners.emplace_back(id, std::move(listener));
  return Subscription(m_state, id);
}

}  // namespace tarnelo
