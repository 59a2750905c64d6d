#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ids/camera.hpp"
#include "ids/helpers.hpp"
#include "kv/dynamic_array.hpp"

namespace kv::ids {

/// One image memory: a block of ours, registered with a camera for as long as this object holds it.
class capture_buffer_frame {
public:
    /// Allocates width x height x depth bytes. A frame uses one byte to a pixel, and the rest of
    /// the block, which nothing touches, never becomes resident.
    capture_buffer_frame(const camera& owner, std::int32_t width, std::int32_t height,
                         std::int32_t depth)
        : camera_handle(owner.handle()), memory(static_cast<std::size_t>(width) * height * depth) {
        check(camera_handle,
              sdk()->register_memory(camera_handle, width, height, depth, data(), &memory_id));
    }

    /// The block keeps its address. `other` is left empty.
    capture_buffer_frame(capture_buffer_frame&& other) noexcept
        : camera_handle(std::exchange(other.camera_handle, 0)),
          memory_id(std::exchange(other.memory_id, 0)),
          memory(std::move(other.memory)) {}

    ~capture_buffer_frame() {
        if (data()) sdk()->release_memory(camera_handle, data(), memory_id);
    }

    std::int32_t id() const { return memory_id; }
    char* data() { return reinterpret_cast<char*>(memory.data()); }

private:
    handle_type camera_handle;
    std::int32_t memory_id = 0;
    dynamic_array<unsigned char> memory;
};

/// A camera's image queue and the memories that it captures into. The camera must outlive it.
class capture_buffer {
public:
    /// Registers `count` memories of the size of the camera's area of interest.
    /// If a call fails, those registered so far are released.
    capture_buffer(const camera& owner, std::uint32_t count) : camera_handle(owner.handle()) {
        check(camera_handle, sdk()->set_up_queue(camera_handle, 0));
        const roi_rectangle area = owner.roi().get();
        for (std::uint32_t i = 0; i < count; ++i) {
            auto& added = frames.emplace_back(owner, area.width(), area.height(), /*depth=*/8);
            check(camera_handle, sdk()->add_to_sequence(camera_handle, added.data(), added.id()));
        }
    }

    capture_buffer(const capture_buffer&) = delete;
    capture_buffer& operator=(const capture_buffer&) = delete;

    ~capture_buffer() {
        [[maybe_unused]] status result = sdk()->teardown_69(camera_handle);
        assert(result == IS_SUCCESS);
        result = sdk()->teardown_429(camera_handle);
        assert(result == IS_SUCCESS);
    }

    handle_type handle() const { return camera_handle; }

private:
    handle_type camera_handle;
    std::vector<capture_buffer_frame> frames;
};

}  // namespace kv::ids
