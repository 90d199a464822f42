// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's names text turned into UTF-8, block by block.
#pragma once

#include "engine/Cp1252.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace korvanel::files {

// Turns the engine's text (Windows-1252, lines ended by CR LF) into UTF-8 with LF or CR LF line
// ends, and hands it on in blocks of at least kBlockBytes, whatever the size of the pieces.
class NamesEncoder {
public:
    static constexpr std::size_t kBlockBytes = std::size_t { 1 } << 20;
    using Output = std::function<void(std::string_view utf8)>;

    NamesEncoder(bool crlf, Output output);

    void Append(std::string_view cp1252Text);
    // Hands on what is still held.
    void Flush();

private:
    const bool crlf_;
    const std::array<Utf8Bytes, 256>& utf8_;
    Output output_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

} // namespace korvanel::files
