/// A subscription to every frame of one camera.
#pragma once

#include <memory>

#include "ClientState.hpp"
#include "forwarding.hpp"
#include "frame_conversions.hpp"

namespace Kalvora::Tarsel::Interop {

template <IdsFrame (&convert)(const kv::ids::frame&)>
struct on_next_frame_functor {
    IObserver<IdsFrame> observer;

    // The converted image still views the frame's own pixels. An observer that needs them later
    // must copy them before its `on_next` returns.
    void operator()(const kv::ids::frame& frame) const { observer.on_next(convert(frame)); }
};

using on_next_functor_master = on_next_frame_functor<ConvertToIdsFrameMaster>;
using on_next_functor_slave = on_next_frame_functor<ConvertToIdsFrameSlave>;

// Connects a host observer to the master's or the slave's stream. The nested type does its work in
// the constructor, so `Master` and `Slave` merely create a temporary and drop it.
struct WhenFrameCapturedSubscribeFactory {
    /// Subscribes to one of the controller's streams for as long as the host's subscription lasts.
    template <auto stream, typename OnNext>
    struct OnSubscribe {
        OnSubscribe(const ClientState& source, const IObserver<IdsFrame>& observer) {
            // The observer's lifetime takes the camera subscription, so nothing else has to keep
            // it. The handlers hold the observer by value, because they are called after this
            // constructor has returned.
            observer.lifetime().add(source.with_controller(stream).subscribe(
                OnNext{observer}, on_error_functor<IdsFrame>{observer},
                on_completed_functor<IdsFrame>{observer}));
        }
    };

    using OnMasterSubscribe = OnSubscribe<&ClientState::controller_type::when_master_frame_captured,
                                          on_next_functor_master>;
    using OnSlaveSubscribe = OnSubscribe<&ClientState::controller_type::when_slave_frame_captured,
                                         on_next_functor_slave>;

    // Must not be null, as both methods dereference it unchecked.
    std::shared_ptr<ClientState> client;

    void Master(const IObserver<IdsFrame>& observer) const { OnMasterSubscribe(*client, observer); }
    void Slave(const IObserver<IdsFrame>& observer) const { OnSlaveSubscribe(*client, observer); }
};

}  // namespace Kalvora::Tarsel::Interop
