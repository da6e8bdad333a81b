// A list of listeners called in the order they were added.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; returns an id for RemoveListener.
    int AddListener(Listener fn) {
        _listeners.push_back({++_nextId, std::move(fn)});
        return _nextId;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
    }
    size_t ListenerCount() const { return _listeners.size(); }

    // Calls every listener present when the call starts; listeners added meanwhile wait for the next call.
    void Invoke(Args... args) {
        auto snapshot = _listeners;
        for (auto& l : snapshot) l.second(args...);
    }

  private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 0;
};

}  // namespace engine
