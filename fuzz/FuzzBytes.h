// A fuzz input read as a stream of small numbers. Numbers are little-endian; an input that runs
// out reads as zeros, so that every input, even an empty one, describes something.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

class FuzzBytes final {
  public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t U8() { return offset_ < size_ ? data_[offset_++] : 0; }
    std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
    std::uint16_t U16() {
        const std::uint16_t low = U8();
        return static_cast<std::uint16_t>(low | U8() << 8);
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }

    std::size_t Remaining() const { return size_ - offset_; }
    const std::uint8_t* Rest() const { return data_ + offset_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace fuzzing
