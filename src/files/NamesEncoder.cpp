// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/NamesEncoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace korvanel::files {

// Converts text into a buffer of three blocks, which Append hands on once it holds at least one
// block; the caller ends with Flush to get the rest out.
NamesEncoder::NamesEncoder(bool crlf, Output output)
    : crlf_(crlf)
    , utf8_(Cp1252ToUtf8Table())
    , output_(std::move(output))
    , buffer_(3 * kBlockBytes) // a byte becomes at most 3
{
}

void NamesEncoder::Append(std::string_view cp1252Text)
{
    while (!cp1252Text.empty()) {
        // Here used_ is below kBlockBytes, so over two blocks are free and take is never 0.
        const std::size_t take = std::min(cp1252Text.size(), (buffer_.size() - used_) / 3);
        char* out = buffer_.data() + used_;
        for (const char c : cp1252Text.substr(0, take)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                *out = c;
                // Without crlf_ a CR is stored but not stepped over, so the next byte overwrites
                // it.
                out += byte != '\r' || crlf_;
            } else {
                const Utf8Bytes& code = utf8_[byte];
                // Copies the whole array whatever the code's length; only size bytes are kept.
                std::memcpy(out, code.bytes, sizeof code.bytes);
                out += code.size;
            }
        }
        used_ = static_cast<std::size_t>(out - buffer_.data());
        cp1252Text.remove_prefix(take);
        if (used_ >= kBlockBytes)
            Flush();
    }
}

void NamesEncoder::Flush()
{
    // Emptied first: an output that throws leaves nothing to be handed on twice.
    const std::size_t used = std::exchange(used_, 0);
    if (used > 0)
        output_(std::string_view(buffer_.data(), used));
}

} // namespace korvanel::files
