#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace rs {

// A list of listeners; subscribe returns an id for unsubscribe. Listeners may unsubscribe while raised.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int subscribe(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void unsubscribe(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void raise(Args... args) {
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners_[i].fn) {
                auto fn = listeners_[i].fn;  // a listener may subscribe others and reallocate the list
                fn(args...);
            }
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    bool empty() const { return listeners_.empty(); }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace rs
