#pragma once

#include <chrono>
#include <memory>
#include <tuple>

#include "ids/frame.hpp"
#include "ids/master_slave_capture_controller.hpp"
#include "image_containers.hpp"
#include "kv/rx/observable.hpp"

namespace Kalvora::Tarsel::Interop {

/// A frame that views its own copy of the pixels, and so stays valid on any thread. Its copies
/// share that one, which is never written again.
class kept_frame : public kv::ids::frame {
public:
    /// Must be made while `published` is being published.
    explicit kept_frame(const kv::ids::frame& published);

private:
    std::shared_ptr<const pixel_block> pixels;
};

/// The master's frame, then the slave's.
using frame_pair = std::tuple<kept_frame, kept_frame>;

frame_pair make_frame_pair(const kept_frame& master, const kept_frame& slave);

/// Whether the master's frame is less than 15 ms later than the slave's. The slave's may be later
/// by any amount: it is triggered by the master, and its stamp may come late.
bool is_frame_pair_in_sync(const frame_pair& pair);

/// The first pair of the two streams' latest frames that is in sync, then the completion, both on
/// the thread whose frame completed the pair. Completes without a pair at `due` or when both
/// streams have completed, and fails when either does.
///
/// The subscribing thread serves as the timer, and is held until `due`, pair or not.
kv::rx::observable<frame_pair> first_pair_in_sync(const kv::rx::observable<kv::ids::frame>& master,
                                                  const kv::rx::observable<kv::ids::frame>& slave,
                                                  std::chrono::steady_clock::time_point due);

/// `first_pair_in_sync` of the head's cameras, due 1000 ms after this call. The stream may outlive
/// `controller`, which must not be null.
kv::rx::observable<frame_pair> when_next_frame_pair_captured(
    const kv::ids::master_slave_capture_controller* controller);

}  // namespace Kalvora::Tarsel::Interop
