#include "platform/key/invoke_key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/key/z85.h"

namespace kestrona::key {
namespace {

// Fills `buffer` completely. getrandom may return fewer bytes than asked for or be interrupted
// by a signal before it returns anything; both cases simply read on.
std::expected<void, std::string> fill_random(std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = getrandom(buffer.data() + filled, buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(std::string("cannot read random bytes: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace

std::expected<std::string, std::string> generate_invoke_key() {
    std::array<std::uint8_t, kInvokeKeyBytes> bytes{};
    if (auto filled = fill_random(bytes); !filled) {
        return std::unexpected(filled.error());
    }
    auto key = z85_encode(bytes);
    // The buffer held the secret; it is not needed any longer.
    explicit_bzero(bytes.data(), bytes.size());
    return key;
}

}  // namespace kestrona::key
