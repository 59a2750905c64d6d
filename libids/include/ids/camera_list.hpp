#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "ids/driver.hpp"
#include "kv/query.hpp"

namespace kv::ids {

/// The attached cameras as a query source. Every pass asks the driver afresh.
struct camera_list_expression {
    class enumerator {
    public:
        /// @throws std::runtime_error if the list cannot be read.
        enumerator() {
            const auto cameras = installed_driver();
            if (!cameras) return;
            std::uint32_t count = 0;
            require(cameras->camera_count(&count));
            camera_list.resize(block_size(count));
            auto* const list = reinterpret_cast<_UEYE_CAMERA_LIST*>(camera_list.data());
            list->count = count;
            require(cameras->fill_camera_list(list));
            // A camera plugged in meanwhile may be counted, but has no entry in the block.
            list->count = std::min(list->count, count);
        }

        bool at_end() const { return index >= at<std::uint32_t>(0); }
        const _UEYE_CAMERA_INFO& current() const { return at<_UEYE_CAMERA_INFO>(offset_of(index)); }
        void move_next() { ++index; }

    private:
        static std::size_t offset_of(std::uint32_t entry) {
            return offsetof(_UEYE_CAMERA_LIST, first_entry) + entry * sizeof(_UEYE_CAMERA_INFO);
        }

        static std::size_t block_size(std::uint32_t count) {
            return std::max(offset_of(count), sizeof(_UEYE_CAMERA_LIST));
        }

        static void require(status result) {
            if (result != IS_SUCCESS) throw std::runtime_error("Error getting camera list.");
        }

        template <typename T>
        const T& at(std::size_t offset) const {
            return *reinterpret_cast<const T*>(camera_list.data() + offset);
        }

        std::uint32_t index = 0;
        std::vector<std::byte> camera_list = std::vector<std::byte>(block_size(0));
    };

    enumerator get_enumerator() const { return {}; }
};

/// The start of a query over the attached cameras.
inline enumerable<camera_list_expression> camera_list() {
    return enumerable(camera_list_expression());
}

}  // namespace kv::ids
