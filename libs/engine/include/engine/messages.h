#pragma once

// Typed message queues. Any number of systems write messages of type M (`MessageWriter<M>`)
// and read them (`MessageReader<M>`); each reader sees each message once, in write order. A
// message stays for the update it was written in and the next one (updates happen once per
// frame), so a reader that runs every frame misses nothing; one that skips longer misses what
// was dropped meanwhile. A reader or writer of a queue never registered with `add_message<M>`
// fails with "Message not initialized".

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/system_param.h"
#include "engine/world.h"

namespace engine {

// Oldest first: the rest of the previous update's messages, then the current update's.
template <class M>
class MessageRange {
 public:
  MessageRange(std::span<const M> older, std::span<const M> newer) : older_(older), newer_(newer) {}

  class iterator {
   public:
    using value_type = M;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const MessageRange* range, std::size_t position) : range_(range), at_(position) {}
    const M& operator*() const {
      return at_ < range_->older_.size() ? range_->older_[at_]
                                         : range_->newer_[at_ - range_->older_.size()];
    }
    const M* operator->() const { return &**this; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const iterator&, const iterator&) = default;

   private:
    const MessageRange* range_ = nullptr;
    std::size_t at_ = 0;
  };

  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }
  std::size_t size() const { return older_.size() + newer_.size(); }
  bool empty() const { return size() == 0; }

 private:
  std::span<const M> older_;
  std::span<const M> newer_;
};

template <class M>
class Messages {
 public:
  void write(M message) {
    newer_.push_back(std::move(message));
    ++end_;
  }

  // Drops the messages of the update before last.
  void update() {
    older_.swap(newer_);
    newer_.clear();
    older_start_ = newer_start_;
    newer_start_ = end_;
  }
  void clear() {
    older_.clear();
    newer_.clear();
    older_start_ = newer_start_ = end_;
  }

  // The messages a reader at `cursor` has not seen; moves the cursor past them.
  MessageRange<M> read(std::uint64_t& cursor) const {
    const std::uint64_t from = first_unread(cursor);
    cursor = end_;
    const std::span<const M> older(older_);
    const std::span<const M> newer(newer_);
    return MessageRange<M>(
        from < newer_start_ ? older.subspan(from - older_start_) : std::span<const M>(),
        newer.subspan(std::max(from, newer_start_) - newer_start_));
  }
  // The oldest message a reader at `cursor` has not seen, or none; moves the cursor past it only.
  const M* read_one(std::uint64_t& cursor) const {
    const std::uint64_t from = first_unread(cursor);
    cursor = from == end_ ? end_ : from + 1;
    if (from == end_) return nullptr;
    return from < newer_start_ ? &older_[from - older_start_] : &newer_[from - newer_start_];
  }
  std::size_t unread(std::uint64_t cursor) const { return end_ - first_unread(cursor); }
  // A cursor that sees only messages written from now on.
  std::uint64_t end_cursor() const { return end_; }
  std::size_t size() const { return older_.size() + newer_.size(); }

 private:
  // A cursor from a queue that was replaced may lie beyond this one's end.
  std::uint64_t first_unread(std::uint64_t cursor) const {
    return std::clamp(cursor, older_start_, end_);
  }

  std::vector<M> older_, newer_;
  std::uint64_t older_start_ = 0;  // number of the first message in older_
  std::uint64_t newer_start_ = 0;
  std::uint64_t end_ = 0;  // number of the next message written
};

template <class M>
class MessageReader {
 public:
  MessageReader(const Messages<M>& queue, std::uint64_t& cursor)
      : queue_(&queue), cursor_(&cursor) {}

  // The unread messages in write order; they count as read from now on.
  MessageRange<M> read() { return queue_->read(*cursor_); }
  // One message at a time, for a reader that may stop and read the rest in a later run.
  const M* read_one() { return queue_->read_one(*cursor_); }
  std::size_t len() const { return queue_->unread(*cursor_); }
  bool is_empty() const { return len() == 0; }
  // Marks every message read.
  void clear() { *cursor_ = queue_->end_cursor(); }

 private:
  const Messages<M>* queue_;
  std::uint64_t* cursor_;
};

template <class M>
class MessageWriter {
 public:
  explicit MessageWriter(Messages<M>& queue) : queue_(&queue) {}

  void write(M message) { queue_->write(std::move(message)); }

 private:
  Messages<M>* queue_;
};

namespace detail {
template <class M, class P>
Result<ResourceSlot*> find_queue(World& world) {
  if (ResourceSlot* slot = world.resource_slot(type_id<Messages<M>>())) return slot;
  return std::unexpected(parameter_error(type_name<P>(), "Message not initialized"));
}
}  // namespace detail

template <class M>
struct Param<MessageReader<M>> {
  using State = std::uint64_t;  // the reader's cursor
  static State init(World&, SystemMeta& meta) {
    meta.access.read_resource(type_id<Messages<M>>(), type_name<MessageReader<M>>());
    return 0;
  }
  static Result<MessageReader<M>> fetch(State& cursor, SystemContext& context) {
    auto slot = detail::find_queue<M, MessageReader<M>>(context.world);
    if (!slot) return std::unexpected(std::move(slot.error()));
    return MessageReader<M>(*static_cast<const Messages<M>*>((*slot)->value), cursor);
  }
};

template <class M>
struct Param<MessageWriter<M>> {
  using State = NoState;
  static State init(World&, SystemMeta& meta) {
    meta.access.write_resource(type_id<Messages<M>>(), type_name<MessageWriter<M>>());
    return {};
  }
  static Result<MessageWriter<M>> fetch(State&, SystemContext& context) {
    auto slot = detail::find_queue<M, MessageWriter<M>>(context.world);
    if (!slot) return std::unexpected(std::move(slot.error()));
    (*slot)->changed = context.this_run;
    return MessageWriter<M>(*static_cast<Messages<M>*>((*slot)->value));
  }
};

template <class M>
void World::add_message() {
  const TypeId id = type_id<Messages<M>>();
  if (!has_resource<Messages<M>>()) insert_resource(Messages<M>{});
  if (std::ranges::any_of(message_updates_, [&](const auto& entry) { return entry.first == id; }))
    return;
  message_updates_.emplace_back(id, [](World& world) {
    if (ResourceSlot* slot = world.resource_slot(type_id<Messages<M>>())) {
      static_cast<Messages<M>*>(slot->value)->update();
    }
  });
}

template <class M>
bool World::write_message(M message) {
  Messages<M>* queue = get_resource_mut<Messages<M>>();
  if (!queue) return false;
  queue->write(std::move(message));
  return true;
}

}  // namespace engine
