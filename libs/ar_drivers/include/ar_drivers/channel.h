#pragma once

// The drivers' channels are those of the concurrency library.

#include "concurrency/channel.h"

namespace ar_drivers {

using concurrency::make_channel;
using concurrency::make_unbounded_channel;
using concurrency::Receiver;
using concurrency::RecvError;
using concurrency::Sender;
using concurrency::SendError;
using concurrency::TryRecvError;
using concurrency::TrySendError;
using concurrency::WhenFull;

}  // namespace ar_drivers
