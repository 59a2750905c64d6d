/*
 * Keeps the books of one camera: its area of interest, its registered image memories, and the two
 * queues of memory ids through which they circulate. Pictures go into the memory that has been
 * free the longest and are handed out oldest first. When no memory is free the new picture is
 * counted as lost, and the waiting ones are kept. Misuse by the driver's caller is thrown as
 * call_error by require, before the books change.
 */
#include "simulated_camera.hpp"

#include <ctime>
#include <iterator>

namespace kv::tarsel::simulator {
namespace {

ids::_UEYEIMAGEINFO describe_image(cv::Size size, std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Rounding down first keeps the milliseconds between 0 and 999, even for times before the
    // epoch: 5.250 s gives second 5 and millisecond 250.
    const auto whole_seconds = floor<seconds>(time);
    const std::time_t since_epoch = system_clock::to_time_t(whole_seconds);
    std::tm local{};
    localtime_r(&since_epoch, &local);

    ids::_UEYEIMAGEINFO info{};
    info.year = local.tm_year + 1900;
    info.month = local.tm_mon + 1;
    info.day = local.tm_mday;
    info.hour = local.tm_hour;
    info.minute = local.tm_min;
    info.second = local.tm_sec;
    info.millisecond = floor<milliseconds>(time - whole_seconds).count();
    info.height = size.height;
    info.width = size.width;
    return info;
}

}  // namespace

void simulated_camera::open(ids::handle_type new_handle) {
    // An abandoned camera is still open at this point, so its sequence, queue and losses have to
    // go first. The new handle then makes the old one match no camera.
    close();
    memories.clear();
    handle = new_handle;
    settings.open = true;
}

// Memories stay on the books until the next opening, so that one never released shows.
void simulated_camera::close() {
    clear_sequence();
    settings.open = settings.capturing = false;
    abandoned = has_queue = has_status_event = false;
    losses = {};
}

void simulated_camera::set_area(const ids::roi_record& record) {
    const cv::Rect wanted(record.x, record.y, record.width, record.height);
    // Clipping to the sensor leaves the rectangle unchanged only if it lies fully inside. On a
    // sensor 1000 wide, x = 900 with a width of 200 is clipped to 100 and refused.
    require(!wanted.empty() && (wanted & cv::Rect({}, sensor)) == wanted,
            "The area of interest is not on the sensor.");
    // Memories are checked against the area's size when they are registered, and expose relies on
    // that match.
    require(memories.empty(), "The area of interest cannot change under registered memories.");
    area = wanted;
}

std::int32_t simulated_camera::register_memory(cv::Size size, std::int32_t depth, char* address) {
    require(address && size == area.size() && depth == 8, "The memory does not fit the image.");
    // The buffer stays the caller's; only its address is kept. Ids start at 1 and go on counting
    // across openings, so an old id is not given out again.
    memories.emplace(++last_memory_id, memory{address, size});
    return last_memory_id;
}

void simulated_camera::add_to_sequence(const char* address, std::int32_t memory_id) {
    memory& added = find(address, memory_id);
    require(!added.in_sequence, "The memory is in the sequence already.");
    added.in_sequence = true;
    free.push_back(memory_id);
}

void simulated_camera::release_memory(const char* address, std::int32_t memory_id) {
    // Throws on a wrong id or address before anything is erased.
    find(address, memory_id);
    memories.erase(memory_id);
    // An id left in a queue would make expose or lock_next look up a memory that is gone.
    std::erase(free, memory_id);
    std::erase(filled, memory_id);
}

void simulated_camera::clear_sequence() {
    for (auto& [memory_id, each] : memories) each.in_sequence = each.locked = false;
    free.clear();
    filled.clear();
}

void simulated_camera::expose(const cv::Mat& picture, std::chrono::system_clock::time_point time) {
    if (!has_queue) return;
    if (free.empty()) return lose_images(ids::loss_cause::no_destination_memory, 1);

    memory& target = find(free.front());
    // The header wraps the caller's buffer with the size and type of the cropped picture, so
    // copyTo writes in place and does not allocate.
    picture(area).copyTo(cv::Mat(target.size, CV_8UC1, target.address));
    target.info = describe_image(target.size, time);
    filled.push_back(free.front());
    free.pop_front();
}

void simulated_camera::lose_images(int cause, std::uint32_t count) {
    // Checked before the total is raised, so a bad cause leaves the record as it was.
    if (cause < 0 || cause >= std::ssize(losses.counters))
        throw std::out_of_range("No such cause.");
    losses.total += count;
    losses.counters[cause] += count;
    has_status_event = true;
}

std::int32_t simulated_camera::lock_next(char** address) {
    // The caller must have seen has_image return true: front is undefined on an empty queue.
    const std::int32_t memory_id = filled.front();
    filled.pop_front();
    memory& next = find(memory_id);
    next.locked = true;
    *address = next.address;
    return memory_id;
}

ids::_UEYEIMAGEINFO simulated_camera::image_info(std::int32_t memory_id) {
    const memory& image = find(memory_id);
    require(image.locked, "The memory is not locked.");
    return image.info;
}

void simulated_camera::unlock(const char* address, std::int32_t memory_id) {
    memory& image = find(address, memory_id);
    require(image.locked, "The memory is not locked.");
    image.locked = false;
    free.push_back(memory_id);
}

camera_state simulated_camera::state() const {
    camera_state seen = settings;
    seen.registered_memories = static_cast<int>(memories.size());
    seen.busy_memories = static_cast<int>(filled.size());
    // Locking takes a memory out of the filled queue, so none is counted twice: two filled and one
    // locked make three busy.
    for (const auto& [memory_id, each] : memories) seen.busy_memories += each.locked;
    return seen;
}

simulated_camera::memory& simulated_camera::find(std::int32_t memory_id) {
    const auto found = memories.find(memory_id);
    require(found != memories.end(), "No memory has this id.");
    return found->second;
}

simulated_camera::memory& simulated_camera::find(const char* address, std::int32_t memory_id) {
    memory& found = find(memory_id);
    require(found.address == address, "The memory has another address.");
    return found;
}

}  // namespace kv::tarsel::simulator
