#pragma once

// Worker threads and the frame loop. A worker is owned by a resource (a `concurrency::Worker`
// member, say): removing the resource stops and joins its thread, and `add_worker_resource`
// also removes it in the frame that sees an application exit, so no worker outlives the app.
// What a worker sends reaches systems as messages: `add_channel_messages<T>(app, PreUpdate,
// receiver)` moves what the channel holds into `Messages<T>` at that stage every frame.
//
//   auto [sender, receiver] = concurrency::make_channel<CapturedInput>(256);
//   add_worker_resource(app, InputListener{concurrency::Worker("input-hooks", ...)});
//   add_channel_messages(app, PreUpdate, std::move(receiver));

#include "concurrency/channel.h"
#include "concurrency/worker.h"
#include "engine/app.h"
#include "engine/commands.h"
#include "engine/messages.h"
#include "engine/resource.h"

namespace engine {

template <class R>
void remove_worker_on_exit(MessageReader<AppExit> exits, Commands commands) {
  if (exits.is_empty()) return;
  exits.clear();
  commands.remove_resource<R>();
}

// Inserts R, and removes it (stopping its thread) in Last of the frame that sees an AppExit.
template <class R>
void add_worker_resource(App& app, R resource) {
  app.insert_resource(std::move(resource));
  app.add_systems(Last, fn<remove_worker_on_exit<R>>);
}

// The receiving end of a channel that feeds Messages<T>.
template <class T>
struct ChannelSource {
  concurrency::Receiver<T> receiver;
};

// Moves what was queued when it starts, so a fast sender cannot hold the frame.
template <class T>
void drain_channel(ResMut<ChannelSource<T>> source, MessageWriter<T> messages) {
  concurrency::Receiver<T>& receiver = source->receiver;
  for (std::size_t queued = receiver.queued(); queued > 0; --queued) {
    auto message = receiver.try_recv();
    if (!message) return;
    messages.write(std::move(*message));
  }
}

template <class T>
void add_channel_messages(App& app, const ScheduleLabel& stage, concurrency::Receiver<T> receiver) {
  app.add_message<T>()
      .insert_resource(ChannelSource<T>{std::move(receiver)})
      .add_systems(stage, fn<drain_channel<T>>);
}

}  // namespace engine
